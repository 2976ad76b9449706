#pragma once
// The real-time shells' clock (the window and the page): real time in, a number of fixed 1/60 s
// engine steps out. A frame that falls behind catches up a few steps at most; beyond that the
// story runs slower rather than jumping. After a background period, a long set-up or a modal
// dialog the clock restarts from the present, so no burst of call-backs follows.
namespace engine {

class FrameClock {
  public:
    static constexpr double kStep = 1.0 / 60;
    static constexpr int kMaxCatchUp = 4;

    // `speed` scales real time (the --speed option; 2 plays twice as fast).
    explicit FrameClock(double speed = 1) : speed_(speed > 0 ? speed : 1) {}
    // Adds `realSeconds` of real time; returns the steps to run now (0..kMaxCatchUp * speed,
    // rounded up). Time beyond the catch-up limit is dropped.
    int advance(double realSeconds);
    // Forgets the time gathered so far (after a pause of any kind).
    void restart() { pending_ = 0; }
    double speed() const { return speed_; }
    // From the next advance on; the time gathered so far is kept.
    void setSpeed(double speed) { speed_ = speed > 0 ? speed : 1; }

  private:
    double speed_;
    double pending_ = 0;  // simulated seconds not yet stepped
};

class ReadingFront;

// The real-time clock under the reading controls: the story runs at `speed` (the --speed option)
// times the reading speed of the moment, so at 0.75 every second of the story takes 4/3 s.
class ReadingClock {
  public:
    ReadingClock(double speed, const ReadingFront& reading)
        : speed_(speed), reading_(reading), clock_(speed) {}
    // Real seconds since the last call in; the steps to run now out.
    int advance(double realSeconds);
    void restart() { clock_.restart(); }

  private:
    double speed_;
    const ReadingFront& reading_;
    FrameClock clock_;
};

}  // namespace engine
