/*
 * Gives popups their shared touch and closing behaviour. Touch points are converted into the
 * content layer's space, the one in which hits() compares them with a child's box. CloseByButton()
 * animates first and then hands over to the subclass through Closed().
 */
#include "menus/Popup.h"

#include "app/Effects.h"
#include "engine/Action.h"
#include "engine/Director.h"

namespace menus {

using namespace engine;

bool Popup::hits(const Node* node, Vec2 point) {
    return node->getBoundingBox().containsPoint(point) && node->getNumberOfRunningActions() == 0;
}

void Popup::onTouchMoved(const Touch& touch) {
    touchPoint = contentLayer->convertToNodeSpace(touch.location);
}

void Popup::onTouchEnded(const Touch& touch) {
    touchPoint = contentLayer->convertToNodeSpace(touch.location);
}

void Popup::CloseByButton() {
    // Set at once, since Closed() comes only after 0.6 s of pulse and the pop-out.
    closing_ = true;
    Director::get()->audio().stopAllEffects();
    app::TapSound();
    // The pop-out starts when the pulse ends; the popup goes when the pop-out ends.
    closeButton->runAction(act::sequence({act::scaleTo(0.3, 1.1f), act::scaleTo(0.3, 1.0f),
                                          act::on(contentLayer, act::scaleTo(kPopTime, 0.0f)),
                                          act::call([this]() { Closed(); })}));
}

}  // namespace menus
