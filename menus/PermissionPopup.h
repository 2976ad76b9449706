#pragma once
// The parental gate in front of the rating prompt: four random digits shown as number words, to
// be typed in the same order on a keypad. A right answer closes the gate and sets isVerify; a
// wrong one shakes the answer box and empties it. The settings popup adds it over itself.
#include <array>
#include <memory>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "menus/Popup.h"

namespace menus {

class PermissionPopup : public Popup {
  public:
    static constexpr int kDigitCount = 4;
    static constexpr int kKeyCount = 10;

    PermissionPopup();
    ~PermissionPopup() override;
    // Makes and sets up a gate; null when the set-up fails. The settings popup adds it.
    static std::shared_ptr<engine::Node> create();
    bool init() override;

    // Compares the entered keys with the shown digits: a right answer closes the gate and then
    // sets isVerify, a wrong one shakes the answer box and empties the slots.
    void CheckNumbers();

    // The content layer is never scaled up; it is scaled down when the gate closes.
    engine::Sprite* backdrop = nullptr;
    engine::Sprite* gatePicture = nullptr;
    engine::Label* heading = nullptr;
    engine::Label* instruction = nullptr;
    // Each word's tag is its digit.
    std::array<engine::Label*, kDigitCount> digitWords{};
    engine::Sprite* answerBox = nullptr;
    // A hidden answer label is an empty slot.
    std::array<engine::Label*, kDigitCount> answerLabels{};
    // Key k's tag is k.
    std::array<engine::Sprite*, kKeyCount> numberKeys{};
    std::array<engine::Label*, kKeyCount> keyLabels{};
    // The key typed into each slot.
    std::array<int, kDigitCount> enteredKeys{};

  protected:
    bool onTouchBegan(const engine::Touch& touch) override;
    void onKeyReleased(int keyCode) override;

  private:
    void addPictures();
    void addTexts();
    void addDigitWords();
    void addAnswerBox();
    void addNumberKeys();
    void PressClose();
    void Closed() override;
    void PressKey(int key);
    // A right answer, 1.3 s after it was typed: the gate goes and the popup below may rate.
    void Passed();
    // After the wrong answer's shake: every slot is empty again.
    void ClearAnswer();
};

}  // namespace menus
