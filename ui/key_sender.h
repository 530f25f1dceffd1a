#pragma once

// Synthetic SPACE presses into the game page. Each call is one key event; a
// release always pairs with an earlier press, and nothing is auto-repeated.
namespace ui {

class KeySender {
public:
    virtual ~KeySender() = default;
    virtual void spaceDown() = 0;
    virtual void spaceUp() = 0;
};

}  // namespace ui
