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

  private:
    double speed_;
    double pending_ = 0;  // simulated seconds not yet stepped
};

}  // namespace engine
