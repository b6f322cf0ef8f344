// SDL events become the window messages the window procedure handles.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/messages.h"
#include "tests/harness/harness.h"

using namespace platform;

namespace {

class Translation : public ::testing::Test {
protected:
    void SetUp() override {
        harness::SetUpHeadless(kProfileWin600);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ClearMessages();
    }
    static Message Take() {
        Message m{0, 0, 0};
        EXPECT_TRUE(PeekMsg(&m));
        return m;
    }
    static void PushKey(Uint32 type, SDL_Keycode key, Uint16 mod, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }
    static void PushButton(Uint32 type, Uint8 button, Uint8 clicks) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.clicks = clicks;
        e.button.x = 10;
        e.button.y = 20;
        SDL_PushEvent(&e);
    }
};

TEST_F(Translation, KeysIncludingRepeatAndSystemKeys) {
    struct Case {
        Uint32 type;
        SDL_Keycode key;
        Uint16 mod;
        Uint8 repeat;
        unsigned message;
        WPARAM vk;
    } cases[] = {
        {SDL_KEYDOWN, SDLK_RETURN, 0, 0, WM_KEYDOWN, VK_RETURN},
        {SDL_KEYDOWN, SDLK_s, 0, 1, WM_KEYDOWN, 'S'},
        {SDL_KEYUP, SDLK_s, 0, 0, WM_KEYUP, 'S'},
        {SDL_KEYDOWN, SDLK_RSHIFT, KMOD_RSHIFT, 0, WM_KEYDOWN, VK_SHIFT},
        {SDL_KEYDOWN, SDLK_LCTRL, 0, 0, WM_KEYDOWN, VK_CONTROL},
        {SDL_KEYDOWN, SDLK_F4, KMOD_LALT, 0, WM_SYSKEYDOWN, VK_F1 + 3},
        {SDL_KEYDOWN, SDLK_LALT, KMOD_LALT, 0, WM_SYSKEYDOWN, VK_MENU},
        {SDL_KEYDOWN, SDLK_F10, 0, 0, WM_SYSKEYDOWN, VK_F10},
        {SDL_KEYUP, SDLK_LALT, 0, 0, WM_SYSKEYUP, VK_MENU},
        {SDL_KEYDOWN, SDLK_LEFT, 0, 0, WM_KEYDOWN, VK_LEFT},
        {SDL_KEYDOWN, SDLK_y, 0, 0, WM_KEYDOWN, 'Y'},
    };
    for (const Case& c : cases) {
        PushKey(c.type, c.key, c.mod, c.repeat);
        Message m = Take();
        EXPECT_EQ(m.message, c.message) << c.key;
        EXPECT_EQ(m.wParam, c.vk) << c.key;
    }
}

TEST_F(Translation, SecondPressOfADoubleClickIsTheDoubleClickMessage) {
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3);
    unsigned want[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_RBUTTONDOWN};
    for (unsigned w : want) {
        Message m = Take();
        EXPECT_EQ(m.message, w);
        EXPECT_EQ(m.lParam, MakeLParam(10, 20));
    }
}

TEST_F(Translation, WindowEvents) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MOVED;
    e.window.data1 = -5;
    e.window.data2 = 40;
    SDL_PushEvent(&e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    Message m = Take();
    EXPECT_EQ(m.message, WM_MOVE);
    EXPECT_EQ(m.lParam, MakeLParam(-5, 40));
    m = Take();
    EXPECT_EQ(m.message, WM_ACTIVATEAPP);
    EXPECT_EQ(m.wParam, 0u);
    m = Take();
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(Take().message, WM_CLOSE);
}

}  // namespace

namespace {

// The queue keeps the order of posting across many fills and emptyings, and a full queue loses
// the newest messages instead of growing.
TEST_F(Translation, QueueKeepsItsOrderAndLosesWhatAFullQueueCannotTake) {
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 7000; ++i) PostMsg(WM_PAINT, static_cast<WPARAM>(i), round);
        for (int i = 0; i < 7000; ++i) {
            Message m = Take();
            ASSERT_EQ(m.wParam, static_cast<WPARAM>(i));
            ASSERT_EQ(m.lParam, round);
        }
    }
    for (int i = 0; i < 10005; ++i) PostMsg(WM_PAINT, static_cast<WPARAM>(i), 0);
    EXPECT_EQ(PendingMessageCount(), 10000);
    Message m{0, 0, 0};
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(PeekMsg(&m));
    EXPECT_EQ(m.wParam, 9999u);
    EXPECT_FALSE(PeekMsg(&m));
}

}  // namespace
