// SDL events become the window messages the window procedure handles.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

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

// Mouse motion that arrives faster than it is taken is one move with the latest position, as the
// system's queue gives it; a move is not merged across any other message.
TEST_F(Translation, ConsecutiveMouseMovesBecomeOne) {
    auto pushMotion = [](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    };
    pushMotion(1, 2);
    pushMotion(3, 4);
    PushKey(SDL_KEYDOWN, SDLK_LEFT, 0);
    pushMotion(5, 6);
    pushMotion(7, 8);
    pushMotion(9, 10);
    PushKey(SDL_KEYUP, SDLK_LEFT, 0);
    pushMotion(11, 12);
    const Message want[] = {
        {WM_MOUSEMOVE, 0, MakeLParam(3, 4)}, {WM_KEYDOWN, VK_LEFT, 0},
        {WM_MOUSEMOVE, 0, MakeLParam(9, 10)}, {WM_KEYUP, VK_LEFT, 0},
        {WM_MOUSEMOVE, 0, MakeLParam(11, 12)},
    };
    for (const Message& w : want) {
        Message m = Take();
        EXPECT_EQ(m.message, w.message);
        if (w.message == WM_MOUSEMOVE)
            EXPECT_EQ(m.lParam, w.lParam);
        else
            EXPECT_EQ(m.wParam, w.wParam);
    }
    EXPECT_EQ(PendingMessageCount(), 0);
}

// A long block with a fast mouse and keys going down and up: more is posted than the queue holds.
// Only mouse moves are lost (the oldest first); every key, the close request and the newest
// position arrive, and everything keeps the order it was posted in.
TEST_F(Translation, AFullQueueLosesOnlyMouseMoves) {
    constexpr int kPairs = 6000;  // a move and a key each: 12000 messages and a close
    constexpr int kCloseAfter = 4500;
    std::vector<Message> keys;  // every message but the moves, as posted
    // Each message carries its place in the posting order: a move in its x, the rest in lParam.
    int stamp = 0;
    for (int i = 0; i < kPairs; ++i) {
        PostMsg(WM_MOUSEMOVE, 0, MakeLParam(stamp++, 7));
        Message key{i % 2 ? WM_KEYUP : WM_KEYDOWN, static_cast<WPARAM>('A' + i % 26), stamp++};
        PostMsg(key.message, key.wParam, key.lParam);
        keys.push_back(key);
        if (i == kCloseAfter) {
            PostMsg(WM_CLOSE, 0, stamp);
            keys.push_back(Message{WM_CLOSE, 0, stamp++});
        }
    }
    const int newestMove = 2 * (kPairs - 1) + 1;  // the last move's stamp (the close came before it)
    ASSERT_EQ(PendingMessageCount(), 10000);
    std::vector<Message> keysTaken;
    int lastStamp = -1;
    int lastMove = -1;
    Message m{0, 0, 0};
    while (PeekMsg(&m)) {
        int at = m.message == WM_MOUSEMOVE ? static_cast<int>(m.lParam & 0xFFFF) : static_cast<int>(m.lParam);
        ASSERT_GT(at, lastStamp) << "out of order";
        lastStamp = at;
        if (m.message == WM_MOUSEMOVE)
            lastMove = at;
        else
            keysTaken.push_back(m);
    }
    EXPECT_EQ(lastMove, newestMove);
    ASSERT_EQ(keysTaken.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(keysTaken[i].message, keys[i].message) << i;
        ASSERT_EQ(keysTaken[i].wParam, keys[i].wParam) << i;
        ASSERT_EQ(keysTaken[i].lParam, keys[i].lParam) << i;
    }
}

}  // namespace
