// The sound device is open only while cues play, so a quiet game keeps no mixing thread awake.
#include "ui/sound.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <chrono>
#include <functional>
#include <thread>

namespace detonia {
namespace {

using namespace std::chrono_literals;

// SDL's mixing threads of this process, by their names.
int MixingThreads() {
  int threads = 0;
  for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile name("/proc/self/task/" + task + "/comm");
    if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("SDLAudio")) ++threads;
  }
  return threads;
}

bool Eventually(const std::function<bool()>& done) {
  for (auto until = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < until;) {
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return done();
}

TEST(SoundCues, TheDeviceClosesWhileQuietAndOpensForTheNextCue) {
  SoundCues sound(50ms);
  if (!sound.Available()) GTEST_SKIP() << "no sound device, not even SDL's dummy";
  ASSERT_TRUE(Eventually([&] { return !sound.DeviceOpen(); }));
  EXPECT_EQ(MixingThreads(), 0);

  // Cues keep coming until the open device and its mixing thread are seen together: on a busy
  // machine one short cue may open and close the device between two looks.
  ASSERT_TRUE(Eventually([&] {
    sound.Play(Cue::Put);
    return sound.DeviceOpen() && MixingThreads() > 0;
  }));
  // Closes again once the cue is over and all is quiet.
  ASSERT_TRUE(Eventually([&] { return !sound.DeviceOpen(); }));
  EXPECT_EQ(MixingThreads(), 0);
}

TEST(SoundCues, ManyCopiesAtOnceAndLeavingWhileTheySound) {
  auto sound = std::make_unique<SoundCues>();
  if (!sound->Available()) GTEST_SKIP() << "no sound device, not even SDL's dummy";
  // More copies than channels, some while muted; then gone while they sound.
  for (int i = 0; i < 40; ++i) sound->Play(Cue::Boom);
  sound->SetMuted(true);
  sound->Play(Cue::Die);
  sound->SetMuted(false);
  for (int i = 0; i < 40; ++i) sound->Play(static_cast<Cue>(i % CueCount));
  // The sound thread opens the device on its own time; it stays open while the copies sound.
  EXPECT_TRUE(Eventually([&] { return sound->DeviceOpen(); }));
  sound.reset();
  EXPECT_EQ(MixingThreads(), 0);
}

// The volume reaches the mixer's channels, on the open device and on one opened again after a
// quiet while; muted is silent whatever the volume.
TEST(SoundCues, TheVolumeReachesTheMixer) {
  SoundCues sound(50ms);
  if (!sound.Available()) GTEST_SKIP() << "no sound device, not even SDL's dummy";
  struct Case {
    int Percent;
    bool Muted;
    int Kept;   // what Volume() says
    int Level;  // what the mixer's channels are given, of MIX_MAX_VOLUME 128
  };
  const Case cases[] = {
      {50, false, 50, 64},  {0, false, 0, 0},   {100, false, 100, 128}, {150, false, 100, 128},
      {40, true, 40, 0},    {40, false, 40, 51}, {-5, false, 0, 0},     {75, false, 75, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Percent << (c.Muted ? " muted" : ""));
    sound.SetVolume(c.Percent);
    sound.SetMuted(c.Muted);
    EXPECT_EQ(sound.Volume(), c.Kept);
    sound.Play(Cue::Put);
    // A muted cue opens nothing: a device closed meanwhile is as silent as one at level 0.
    EXPECT_TRUE(Eventually([&] { return sound.AppliedLevel() == c.Level || (c.Muted && !sound.DeviceOpen()); }))
        << sound.AppliedLevel();
  }
  // Closed while quiet, the device opens again for the next cue at the level last set.
  ASSERT_TRUE(Eventually([&] { return !sound.DeviceOpen(); }));
  sound.Play(Cue::Boom);
  ASSERT_TRUE(Eventually([&] { return sound.DeviceOpen(); }));
  EXPECT_TRUE(Eventually([&] { return sound.AppliedLevel() == 96; }));
}

}  // namespace
}  // namespace detonia
