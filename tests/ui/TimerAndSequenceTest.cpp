// Timer records and native ids; the frame sequence rules; frame names.
#include <gtest/gtest.h>

#include <vector>

#include "ui/SequenceFrames.h"
#include "ui/TimerTable.h"

using namespace SkinUI;

// Each of the 254 distinct owners gets ids 1 through 254 in order. The 255th timer gets 0 and the
// 256th gets 1 again, so ids cycle through 255 values.
TEST(TimerTable, NativeIdsWrapAfter254) {
  TimerTable t;
  int owners[300];
  // Starting at 99 shows that Start writes the id and does not leave the old value.
  unsigned id = 99;
  for (int i = 0; i < 254; ++i) {
    ASSERT_EQ(t.Start(&owners[i], nullptr, 1, &id), TimerTable::StartResult::kStarted);
    EXPECT_EQ(id, (unsigned)i + 1);
  }
  ASSERT_EQ(t.Start(&owners[254], nullptr, 1, &id), TimerTable::StartResult::kStarted);
  EXPECT_EQ(id, 0u);  // the 255th timer
  // The result of the 256th Start is not checked; only the wrapped id is.
  t.Start(&owners[255], nullptr, 1, &id);
  EXPECT_EQ(id, 1u);
}

// The owner and the 2100 parameter together identify a timer. A second Start of a running one
// fails, Stop keeps its record, and a later Start revives it with the same id.
TEST(TimerTable, RunningFailsKilledIsRevived) {
  TimerTable t;
  int a = 0, b = 0;  // owners: only their addresses matter
  unsigned id1 = 0, id2 = 0, id = 0;
  EXPECT_EQ(t.Start(&a, nullptr, 2100, &id1), TimerTable::StartResult::kStarted);
  EXPECT_EQ(t.Start(&a, nullptr, 2100, &id), TimerTable::StartResult::kFailed);
  EXPECT_EQ(t.Start(&b, nullptr, 2100, &id2), TimerTable::StartResult::kStarted);
  EXPECT_NE(id1, id2);
  EXPECT_EQ(t.FindLive(nullptr, id1)->owner, &a);
  EXPECT_TRUE(t.Stop(&a, nullptr, 2100, &id));
  EXPECT_EQ(id, id1);
  EXPECT_EQ(t.FindLive(nullptr, id1), nullptr);
  EXPECT_FALSE(t.Stop(&a, nullptr, 2100, &id));
  EXPECT_EQ(t.Start(&a, nullptr, 2100, &id), TimerTable::StartResult::kRevived);
  EXPECT_EQ(id, id1);
  // The records are a's revived timer and b's timer; the stopped record was reused, not
  // duplicated.
  EXPECT_EQ(t.Records().size(), 2u);
  // RemoveOwner drops all of a's records and returns the ids that were still live.
  auto live = t.RemoveOwner(&a);
  EXPECT_EQ(live, std::vector<unsigned>{id1});
  EXPECT_EQ(t.Records().size(), 1u);
}

namespace {
// f is taken by value, so each call starts from its current settings. A frame is collected only
// when Tick returns true, and the loop ends after the tick that reports stop.
std::vector<int> Ticks(SequenceFrames f, int ticks, bool* stopped) {
  std::vector<int> out;
  *stopped = false;
  for (int i = 0; i < ticks && !*stopped; ++i) {
    int frame;
    bool stop;
    if (f.Tick(&frame, &stop)) out.push_back(frame);
    if (stop) *stopped = true;
  }
  return out;
}
}  // namespace

TEST(SequenceFrames, LoopAndRoundRules) {
  SequenceFrames f;
  f.count = 4;
  bool stopped;
  EXPECT_EQ(Ticks(f, 6, &stopped), (std::vector<int>{0, 1, 2, 3, 0, 1}));
  f.loop = false;
  // Without loop the sequence stops after frame 3, so 10 ticks give only 4 frames.
  EXPECT_EQ(Ticks(f, 10, &stopped), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(stopped);
  f.loop = true;
  f.round = true;
  // Round bounces without repeating the ends: up 0 to 3, then back down through 2, 1, 0 and up
  // again.
  EXPECT_EQ(Ticks(f, 9, &stopped), (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1, 2}));
  f.loop = false;
  // Round without loop stops after frame 1, before going back to 0.
  EXPECT_EQ(Ticks(f, 20, &stopped), (std::vector<int>{0, 1, 2, 3, 2, 1}));
  EXPECT_TRUE(stopped);
}

TEST(SequenceFrames, SkinValuesRepeatEvery26Ticks) {
  SequenceFrames f;
  f.count = 26;
  bool stopped;
  auto frames = Ticks(f, 27, &stopped);
  EXPECT_EQ(frames[25], 25);
  EXPECT_EQ(frames[26], 0);
  SequenceFrames zero;
  // A default sequence gives frame 0 on every tick and does not stop within 3 ticks.
  EXPECT_EQ(Ticks(zero, 3, &stopped), (std::vector<int>{0, 0, 0}));
  SequenceFrames one;
  one.count = 1;
  one.round = true;
  auto neg = Ticks(one, 2, &stopped);
  // The test fixes the second value of a one-frame round sequence at -1.
  EXPECT_EQ(neg[1], -1);
}

TEST(SequenceFrames, FrameNames) {
  EXPECT_EQ(FormatFrameName(L"res\\mainWnd\\installBtnAnimate\\%.3d.png", 7),
            L"res\\mainWnd\\installBtnAnimate\\007.png");
  EXPECT_EQ(FormatFrameName(L"a%d.png", 12), L"a12.png");
  EXPECT_EQ(FormatFrameName(L"same.png", 3), L"same.png");
  // %02x pads to two hex digits, and %% becomes a single %.
  EXPECT_EQ(FormatFrameName(L"%02x-%%", 10), L"0a-%");
  // Conversions that would read missing arguments are kept as text.
  EXPECT_EQ(FormatFrameName(L"%s%d%d%n", 5), L"%s5%d%n");
  // 400 x's plus "1" would make 401 characters, but the result is cut to 259.
  EXPECT_EQ(FormatFrameName(std::wstring(400, L'x') + L"%d", 1).size(), 259u);
}
