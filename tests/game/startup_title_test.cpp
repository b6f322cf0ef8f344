// Start-up (asset handles, the display failing), the title's keys, the keys that act in every
// state, and the continue prompt, run headless on a program folder of fixture files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/blit.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/profile.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/play_state.h"
#include "game/title.h"
#include "game/weapons.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/winapi.h"
#include "tests/harness/harness.h"

namespace {

namespace fs = std::filesystem;

// Builds a throwaway program folder of generated BMP and WAV files, one per entry of kAssetList,
// starts the game headless on it through StartOnFixture, and checks the outcome through global
// game variables, recorded message boxes and back-buffer pixels. Every test begins with
// StartOnFixture, which sets up the headless harness and a new folder; TitleTest and
// GlobalKeysTest then run the title's first frame in SetUp. Keys travel as window messages posted
// by the harness: DrainMessages hands them to the window procedure, StepFrame runs one frame with
// whatever is held at that moment, and RunUntilQuit runs until the program quits. The three
// colours are distinct so that one pixel read tells the title picture, the continue prompt and
// every other image apart.
struct Rgb {
    int r, g, b;
};
constexpr Rgb kTitleColour{40, 80, 200};
constexpr Rgb kPromptColour{200, 40, 40};
constexpr Rgb kOtherColour{60, 160, 60};

// Little-endian writers: Put16 emits the low byte first, so 0x1234 becomes 0x34 0x12, and Put32
// emits its low 16-bit half before its high half.
void Put16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A 24-bit BMP of one colour.
void WriteBmp(const fs::path& path, int w, int h, Rgb c) {
    // BMP rows are padded to a multiple of 4 bytes: w = 5 gives 15 + 3 = 18, masked down to 16; w
    // = 4 gives exactly 12.
    const int rowBytes = (w * 3 + 3) & ~3;
    std::string out = "BM";
    // File size is the 14-byte file header plus the 40-byte info header (54 in all) plus the pixel
    // rows; the pixels start at offset 54.
    Put32(out, 54 + rowBytes * h);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(w));
    // A positive height means rows are stored bottom-up; every row has the same colour, so the
    // order makes no difference here.
    Put32(out, static_cast<std::uint32_t>(h));
    // One plane, 24 bits per pixel, no compression, then the image byte count and 2835 pixels per
    // metre on both axes.
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(rowBytes * h));
    Put32(out, 2835);
    Put32(out, 2835);
    // Zero palette colours used and important, as a 24-bit image has no palette.
    Put32(out, 0);
    Put32(out, 0);
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            // Each pixel is stored blue, green, red.
            row.push_back(static_cast<char>(c.b));
            row.push_back(static_cast<char>(c.g));
            row.push_back(static_cast<char>(c.r));
        }
        row.resize(rowBytes, '\0');
        out += row;
    }
    // Binary mode keeps the stream from translating any byte that happens to equal a newline.
    std::ofstream(path, std::ios::binary) << out;
}

// A short 16-bit mono PCM WAV with the canonical 44-byte header.
void WriteWav(const fs::path& path) {
    // 441 samples at 22050 Hz last 0.02 s.
    const int samples = 441;
    std::string out = "RIFF";
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus 2 bytes per
    // sample.
    Put32(out, 36 + samples * 2);
    out += "WAVEfmt ";
    Put32(out, 16);
    // Format 1 (PCM), one channel, 22050 Hz, byte rate 22050 × 2 = 44100, block align 2, 16 bits.
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, 22050);
    Put32(out, 44100);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, samples * 2);
    // A square wave with a 50-sample period; 0xE000 read as a signed 16-bit sample is -8192.
    for (int i = 0; i < samples; ++i) Put16(out, (i % 50 < 25) ? 0x2000 : 0xE000);
    std::ofstream(path, std::ios::binary) << out;
}

// A program folder holding every asset of the list (but `missing`), the title and the prompt in
// their real sizes and colours, everything else 4 x 4.
fs::path MakeProgramFolder(const std::string& missing = "") {
    // mkdtemp needs a writable, null-terminated buffer; it replaces the XXXXXX with a unique
    // suffix and creates the directory.
    std::string tmpl = (fs::temp_directory_path() / "shooter_game_XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    fs::path dir = mkdtemp(buf.data());
    // Asset names carry these subfolders, so the folders have to exist before the files are
    // written.
    for (const char* sub : {"IMAGE/BACK", "IMAGE/BOSS", "IMAGE/ZAKU", "SOUND"}) fs::create_directories(dir / sub);
    for (const AssetEntry& a : kAssetList) {
        std::string name = a.name;
        // Leaving one entry out makes the program's load of that asset fail.
        if (name == missing) continue;
        if (a.kind == kAssetSound)
            WriteWav(dir / name);
        else if (name == "IMAGE/TITLEC.BMP")
            WriteBmp(dir / name, 360, 480, kTitleColour);
        else if (name == "IMAGE/CONTINU1.BMP")
            WriteBmp(dir / name, 200, 100, kPromptColour);
        else
            WriteBmp(dir / name, 4, 4, kOtherColour);
    }
    return dir;
}

// The program started headless on the fixture folder, with no built-in resources to fall back on.
// Its own runtime folder, too, so that test programs running side by side are not each other's
// second instance.
int StartOnFixture(const DisplayProfile& profile, const std::string& missing = "") {
    // The built-in resources are cleared so every asset has to come from the folder, and the
    // recorded boxes are cleared so a test counts only the boxes of this start; the tests treat a
    // result of 1 from StartProgram as success.
    harness::SetUpHeadless(profile);
    platform::ClearResources();
    const fs::path dir = MakeProgramFolder(missing);
    platform::SetProgramDir(dir);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    platform::ClearRecordedBoxes();
    return StartProgram(10);
}

// Compares the raw pixel against the colour converted into the back buffer's own format, so the
// check holds at any pixel depth.
bool PixelIs(int x, int y, Rgb c) {
    platform::Surface* back = GetBackBufferSurface();
    return platform::ReadPixel(back, x, y) == platform::PixelFromRgb(back, c.r, c.g, c.b);
}

// Sends a key press (down and up) through the window procedure.
void Tap(int vk) {
    // Both messages are handled before Tap returns, so the key is already up when the next frame
    // runs.
    harness::PostKeyDown(vk);
    harness::PostKeyUp(vk);
    harness::DrainMessages();
}

// ---------------------------------------------------------------------------------------------

TEST(StartUp, EveryImageGetsItsEntryInListOrder) {
    ASSERT_EQ(StartOnFixture(kProfileWin600), 1);
    EXPECT_TRUE(platform::RecordedBoxes().empty());
    // Image handles are numbered from 4 in list order, one more per image: g_ImgSZAK1 = 142 makes
    // it image 139, and VAL402 and VAL402b sit side by side at 181 and 182.
    EXPECT_EQ(g_ImgCOIN1, 4);
    EXPECT_EQ(g_ImgSZAK1, 142);
    EXPECT_EQ(g_ImgVAL402, 181);
    EXPECT_EQ(g_ImgVAL402b, 182);
    EXPECT_EQ(g_ImgKiti01, 228);
    EXPECT_EQ(g_ImgCONTINU1, 241);
    // Only image entries advance the expected number.
    int expected = 4;
    for (const AssetEntry& a : kAssetList) {
        if (a.kind == kAssetImage) {
            EXPECT_EQ(*a.handle, expected++) << a.name;
        }
    }
    EXPECT_EQ(g_HighScore, 500);
    EXPECT_EQ(g_GameState, 1);
    // In the windowed 600 profile the playfield spans x = 0 to 360 and the whole 600-pixel height.
    EXPECT_EQ(g_ClipRect.left, 0);
    EXPECT_EQ(g_ClipRect.right, 360);
    EXPECT_EQ(g_ClipRect.bottom, 600);
    // The new-game reset ran, the stage reset did not (the pools are parked at a game start).
    EXPECT_EQ(g_Lives, 999);
    EXPECT_EQ(g_PlayerPos.y, 520.0f);
    EXPECT_EQ(g_PlayerAlive, 0);
}

TEST(StartUp, AMissingImageKeepsTheNumberingOfTheRest) {
    // With SZAK3 absent, its neighbours keep 143 and 145, so its number 144 is used up rather than
    // handed to the next image.
    ASSERT_EQ(StartOnFixture(kProfileFs800, "IMAGE/ZAKU/SZAK3.BMP"), 1);
    ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
    EXPECT_NE(platform::RecordedBoxes()[0].text.find("elDraw::LoadObject"), std::string::npos);
    EXPECT_EQ(g_ImgSZAK3, 0);  // what the failed load returned; start-up went on
    EXPECT_EQ(g_ImgSZAK2, 143);
    EXPECT_EQ(g_ImgSZAK4, 145);
    EXPECT_EQ(g_ImgVAL402b, 182);
    EXPECT_EQ(g_ImgCONTINU1, 241);
    // At 800 wide the 360-wide playfield is centred: (800 - 360) / 2 = 220, and 220 + 360 = 580.
    EXPECT_EQ(g_ClipRect.left, 220);
    EXPECT_EQ(g_ClipRect.right, 580);
    EXPECT_EQ(g_GameState, 1);
}

// No display: the one error box of the display set-up, then the program ends; nothing is loaded.
TEST(StartUp, WithoutADisplayTheProgramEnds) {
    // Makes surface creation fail so that display set-up fails; StartProgram's result is not
    // checked in this case.
    platform::FailGfxOp(platform::GfxOp::CreateSurface);
    StartOnFixture(kProfileWin600);
    ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
    EXPECT_NE(platform::RecordedBoxes()[0].text.find("elDraw::Screen"), std::string::npos);
    EXPECT_EQ(g_ImgCOIN1, 0);
    EXPECT_EQ(g_GameState, 0);
    // The box count is checked again after quitting, so shutting down raises no further box.
    EXPECT_TRUE(harness::RunUntilQuit());
    EXPECT_EQ(platform::RecordedBoxes().size(), 1u);
}

// ---------------------------------------------------------------------------------------------

class TitleTest : public ::testing::TestWithParam<DisplayProfile> {
protected:
    void SetUp() override {
        ASSERT_EQ(StartOnFixture(GetParam()), 1);
        ASSERT_TRUE(harness::StepFrame());  // the title's first frame
    }
    // L is the playfield's left edge and H the display height of the profile under test.
    int L() const { return GetParam().left; }
    int H() const { return GetParam().height; }
};

TEST_P(TitleTest, ShowsTheTitlePictureInThePlayfield) {
    // The 480-high title is centred vertically: H = 600 gives top = 60, H = 480 gives 0, in which
    // case the row above is not checked.
    const int top = (H() - 480) / 2;
    EXPECT_TRUE(PixelIs(L(), top, kTitleColour));
    // Opposite corners of the 360 × 480 picture, with black just outside it wherever there is
    // room.
    EXPECT_TRUE(PixelIs(L() + 359, top + 479, kTitleColour));
    if (L() > 0) {
        EXPECT_TRUE(PixelIs(L() - 1, top, {0, 0, 0}));
    }
    if (top > 0) {
        EXPECT_TRUE(PixelIs(L(), top - 1, {0, 0, 0}));
    }
    EXPECT_EQ(g_KeyboardControl, 1);
    EXPECT_EQ(g_MouseControl, 0);
    EXPECT_EQ(g_ExplosionStyle, 1);
    EXPECT_EQ(g_PlayMode, 0);
}

struct TitleKeyCase {
    int key;
    int state;       // game state after the title frame
    int noDeath;
    // The -1 in the cases below marks a field the test never reads, since those keys leave lives
    // at 3.
    int livesFor;    // 0: the profile's new-game lives, else this many
    int mouse;
    int currentKey;  // g_CurrentKey after the frame
};

TEST_P(TitleTest, KeysHeldWhenATitleFrameRuns) {
    // Return, O and P start a game (O with no-death set, P with 999 lives); M and K switch mouse
    // control on and off and stay on the title; A only becomes the current key.
    const TitleKeyCase cases[] = {
        {platform::VK_RETURN, 2, 0, 0, 0, 0},
        {'O', 2, 1, 0, 0, 0},
        {'P', 2, 0, 999, 0, 0},
        {'M', 1, 0, -1, 1, 0},
        {'K', 1, 0, -1, 0, 0},
        {'A', 1, 0, -1, 0, 'A'},
    };
    for (const TitleKeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_EQ(g_GameState, 1);
        // K starts with the mouse on and M with it off, so each key's switch is visible.
        g_MouseControl = c.key == 'K';  // so that K has something to undo
        g_KeyboardControl = c.key != 'K';
        g_Lives = 3;
        g_Score = 70;
        g_Paused = 1;
        // Cleared so the transition checks see only what this frame sets up.
        g_Transition = {};
        harness::PostKeyDown(c.key);
        ASSERT_TRUE(harness::StepFrame());
        EXPECT_EQ(g_GameState, c.state);
        EXPECT_EQ(g_CurrentKey, c.currentKey);
        if (c.state == 2) {
            EXPECT_EQ(g_PlayMode, 1);
            EXPECT_EQ(g_LevelSetting, 1);  // stored after the new-game reset cleared it
            EXPECT_EQ(g_AttackMode, 1);
            EXPECT_EQ(g_SecondPassMode, 0);
            EXPECT_EQ(g_NoDeath, c.noDeath);
            EXPECT_EQ(g_Lives, c.livesFor ? c.livesFor : GetParam().newGameLives);
            EXPECT_EQ(g_Score, 0);
            EXPECT_EQ(g_Paused, 0);
            EXPECT_EQ(g_PlayerAlive, 1);  // the stage reset ran
            // The game starts with a transition of kind 3 counting down from step 26 of 26.
            EXPECT_EQ(g_Transition.kind, 3);
            EXPECT_EQ(g_Transition.steps, 26);
            EXPECT_EQ(g_Transition.step, 26);
            EXPECT_EQ(g_Transition.direction, -1);
            // The capture holds the title just presented.
            platform::Surface* capture = g_ObjectTable[1].surface;
            EXPECT_EQ(platform::ReadPixel(capture, L() + 10, (H() - 480) / 2 + 10),
                      platform::PixelFromRgb(capture, kTitleColour.r, kTitleColour.g, kTitleColour.b));
        } else {
            EXPECT_EQ(g_Lives, 3);
            EXPECT_EQ(g_MouseControl, c.mouse);
            EXPECT_EQ(g_KeyboardControl, 1 - c.mouse);
            EXPECT_EQ(g_Transition.step, 0);
            EXPECT_EQ(g_PlayMode, 0);
        }
        // Release, T back to the title, and one more frame, so the next case again starts from
        // state 1.
        harness::PostKeyUp(c.key);
        Tap('T');
        ASSERT_TRUE(harness::StepFrame());
    }
}

TEST_P(TitleTest, ModesChosenOnTheTitleStayUntilItIsEnteredAgain) {
    harness::PostKeyDown('M');
    ASSERT_TRUE(harness::StepFrame());
    harness::PostKeyUp('M');
    // Three frames with nothing held, to show the M choice outlasts the key.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_MouseControl, 1);
    // The mode carries into the game; T back to the title resets it.
    harness::PostKeyDown(platform::VK_RETURN);
    ASSERT_TRUE(harness::StepFrame());
    harness::PostKeyUp(platform::VK_RETURN);
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_MouseControl, 1);
    Tap('T');
    EXPECT_EQ(g_MouseControl, 0);
    EXPECT_EQ(g_KeyboardControl, 1);
}

TEST_P(TitleTest, AKeyReleasedBetweenTwoFramesIsNotSeen) {
    // Both messages are posted before the frame runs, so the frame finds the key already up.
    harness::PostKeyDown(platform::VK_RETURN);
    harness::PostKeyUp(platform::VK_RETURN);
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_GameState, 1);
    EXPECT_EQ(g_CurrentKey, 0);
}

TEST_P(TitleTest, ThePromptComesUpOnceAtNoLivesLeft) {
    auto promptShown = [&] {
        // Opposite corners of the 200 × 100 prompt, placed from (L + 80, 190) to (L + 279, 289).
        return PixelIs(L() + 80, 190, kPromptColour) && PixelIs(L() + 279, 289, kPromptColour);
    };
    // Every shot record starts active; once the prompt comes up, indices 0 to 38 are parked at
    // (-500, 500) and inactive with stepY kept, while index 39 is left as it was.
    for (PlayerShotRecord& s : g_TwinShots) s = {10, 20, 0, -30, 1};
    g_PlayerVelocity = {50, 60};
    ClearBackBuffer();
    g_Lives = 1;
    ShowContinuePrompt();
    EXPECT_FALSE(promptShown());
    EXPECT_EQ(g_ContinuePrompt, 0);

    g_Lives = 0;
    ShowContinuePrompt();
    EXPECT_TRUE(promptShown());
    // Black one pixel past each edge pins the prompt to exactly that rectangle.
    EXPECT_TRUE(PixelIs(L() + 79, 190, {0, 0, 0}));
    EXPECT_TRUE(PixelIs(L() + 280, 190, {0, 0, 0}));
    EXPECT_TRUE(PixelIs(L() + 80, 189, {0, 0, 0}));
    EXPECT_TRUE(PixelIs(L() + 80, 290, {0, 0, 0}));
    EXPECT_EQ(g_ContinuePrompt, 1);
    EXPECT_EQ(g_Paused, 1);
    EXPECT_EQ(g_PlayerAlive, 0);
    EXPECT_EQ(g_PlayerVelocity.x, 0.0f);
    EXPECT_EQ(g_PlayerVelocity.y, 0.0f);
    for (int i = 0; i < 39; ++i) {
        EXPECT_EQ(g_TwinShots[i].x, -500);
        EXPECT_EQ(g_TwinShots[i].y, 500);
        EXPECT_EQ(g_TwinShots[i].active, 0);
        EXPECT_EQ(g_TwinShots[i].stepY, -30);
    }
    EXPECT_EQ(g_TwinShots[39].x, 10);
    EXPECT_EQ(g_TwinShots[39].active, 1);

    // Only on the frame it comes up.
    ClearBackBuffer();
    // Lives of 1 and of -15 both leave the prompt down; it comes up only at exactly 0.
    g_Lives = -15;
    ShowContinuePrompt();
    EXPECT_FALSE(promptShown());
}

// Each case is named after the profile's name field, which GoogleTest requires to be letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryProfile, TitleTest,
                         ::testing::Values(kProfileFs800, kProfileFs640, kProfileWin480, kProfileWin600,
                                           kProfileFs800Sys, kProfileWin600Sys),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------

class GlobalKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(StartOnFixture(kProfileWin600Sys), 1);
        ASSERT_TRUE(harness::StepFrame());
    }
    // From the title into stage 1.
    void StartGame() {
        // Return is held for one frame to start, then released with another frame run, so stage 1
        // begins with no key held.
        harness::PostKeyDown(platform::VK_RETURN);
        ASSERT_TRUE(harness::StepFrame());
        harness::PostKeyUp(platform::VK_RETURN);
        ASSERT_TRUE(harness::StepFrame());
        ASSERT_EQ(g_GameState, 2);
    }
};

TEST_F(GlobalKeysTest, SToggleOnEveryRepeatButNotDuringThePrompt) {
    StartGame();
    // Pause toggles on each key-down message, including those posted as auto-repeats (the true
    // argument).
    harness::PostKeyDown('S');
    harness::DrainMessages();
    EXPECT_EQ(g_Paused, 1);
    harness::PostKeyDown('S', true);
    harness::DrainMessages();
    EXPECT_EQ(g_Paused, 0);
    harness::PostKeyDown('S', true);
    harness::DrainMessages();
    EXPECT_EQ(g_Paused, 1);
    harness::PostKeyUp('S');
    // Any nonzero value counts as paused, so one press sets it back to 0.
    g_Paused = 5;  // anything but 0 resumes
    Tap('S');
    EXPECT_EQ(g_Paused, 0);

    g_Lives = 0;
    ShowContinuePrompt();
    // With the prompt up, neither a fresh press nor a repeat changes the pause set by the prompt.
    Tap('S');
    harness::PostKeyDown('S', true);
    harness::DrainMessages();
    EXPECT_EQ(g_Paused, 1);
    EXPECT_EQ(g_ContinuePrompt, 1);
}

TEST_F(GlobalKeysTest, TReturnsToTheTitleWithANewGameReset) {
    enum From { kTitle, kStage, kPrompt };
    for (From from : {kTitle, kStage, kPrompt}) {
        SCOPED_TRACE(from);
        if (from != kTitle) StartGame();
        g_Score = 900;
        g_HighScore = 900;
        g_NoDeath = 1;
        g_MouseControl = 1;
        g_KeyboardControl = 0;
        g_PlayMode = 1;
        g_TranslucencyOn = 1;
        g_ExplosionStyle = 0;
        g_Paused = 1;
        if (from == kPrompt) {
            g_Lives = 0;
            ShowContinuePrompt();
        }
        // Step is compared afterwards to show that T starts no transition of its own.
        const TransitionState before = g_Transition;
        harness::PostKeyDown('T');
        harness::DrainMessages();
        EXPECT_EQ(g_GameState, 1);
        EXPECT_EQ(g_PreviousState, 0);
        EXPECT_EQ(g_Lives, 1);  // the system-memory profile's new game
        EXPECT_EQ(g_Score, 0);
        EXPECT_EQ(g_HighScore, 900);
        EXPECT_EQ(g_Paused, 0);
        EXPECT_EQ(g_ContinuePrompt, 0);
        EXPECT_EQ(g_NoDeath, 0);
        EXPECT_EQ(g_MouseControl, 0);
        EXPECT_EQ(g_KeyboardControl, 1);
        EXPECT_EQ(g_PlayMode, 0);
        EXPECT_EQ(g_TranslucencyOn, 0);
        EXPECT_EQ(g_ExplosionStyle, 1);
        EXPECT_EQ(g_CurrentKey, 'T');
        EXPECT_EQ(g_Transition.step, before.step);  // no transition of its own
        harness::PostKeyUp('T');
        // After release and one frame the current key is cleared and the title is drawn again.
        ASSERT_TRUE(harness::StepFrame());
        EXPECT_EQ(g_CurrentKey, 0);
        EXPECT_TRUE(PixelIs(180, 300, kTitleColour));
    }
}

TEST_F(GlobalKeysTest, EscArmsWaitOneAndQuits) {
    const std::uint32_t now = platform::TimeGetTime();
    harness::PostKeyDown(platform::VK_ESCAPE);
    EXPECT_TRUE(harness::RunUntilQuit());
    EXPECT_EQ(g_WaitTable.armed[1], 1);
    // Escape arms wait slot 1 with a deadline 1000 ticks of TimeGetTime past the moment the key
    // was posted.
    EXPECT_EQ(g_WaitTable.deadline[1], now + 1000);
    EXPECT_EQ(g_QuitDone, 1);
}

TEST_F(GlobalKeysTest, YAtThePromptContinues) {
    StartGame();
    g_Score = 4200;
    g_HighScore = 4200;
    g_PowerLevel = 9;
    g_Lives = 0;
    ShowContinuePrompt();
    // Other keys, and Y without the prompt, do nothing.
    harness::PostKeyDown('N');
    harness::DrainMessages();
    // TryContinue is called by the test itself after the messages are handled; with N held it
    // leaves the game paused.
    TryContinue();
    EXPECT_EQ(g_Paused, 1);
    harness::PostKeyDown('Y');
    harness::DrainMessages();
    TryContinue();
    EXPECT_EQ(g_Paused, 0);
    EXPECT_EQ(g_ContinuePrompt, 0);
    // Continuing sets 111 lives and power level 5, zeroes the score, keeps the high score and
    // turns on respawn protection.
    EXPECT_EQ(g_Lives, 111);
    EXPECT_EQ(g_PowerLevel, 5);
    EXPECT_EQ(g_Score, 0);
    EXPECT_EQ(g_HighScore, 4200);
    EXPECT_EQ(g_RespawnProtection, 1);
    EXPECT_EQ(g_PlayerAlive, 1);
    EXPECT_EQ(g_CurrentKey, 'Y');  // kept until the key comes up

    g_Paused = 1;
    g_Lives = 40;
    // With the prompt gone, TryContinue changes nothing even though Y is still the current key.
    TryContinue();
    EXPECT_EQ(g_Paused, 1);
    EXPECT_EQ(g_Lives, 40);
}

}  // namespace
