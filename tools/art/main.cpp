// detonia-art OUTDIR: draws the pictures and synthesises the sounds the game embeds, and the
// program's icon at each installed size into OUTDIR/icons.
// The output is the same byte for byte on every run, so it can be committed and diffed.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "tools/art/art.h"
#include "tools/art/sounds.h"
#include "game/program_answers.h"

namespace {
const char* const Usage =
    "usage: detonia-art OUTDIR\n"
    "       detonia-art --help | --version\n";
}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = detonia::AnswerHelpOrVersion(argc, argv, "detonia-art", Usage)) return *answered;
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs(Usage, stderr);
    return 2;
  }
  // Fonts need an application object; no window is ever shown.
  QGuiApplication app(argc, argv);
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(out.filePath("icons"))) {
    std::fprintf(stderr, "detonia-art: cannot create %s\n", argv[1]);
    return 1;
  }
  const std::pair<const char*, QImage> pictures[] = {
      {"atlas.png", detonia::art::MakeAtlas()},
      {"title.png", detonia::art::MakeTitle()},
      {"about.png", detonia::art::MakeAbout()},
      {"button-ok.png", detonia::art::MakeButton(true)},
      {"button-cancel.png", detonia::art::MakeButton(false)}};
  bool ok = true;
  for (const auto& [name, image] : pictures)
    if (!image.save(out.filePath(name), "PNG")) {
      std::fprintf(stderr, "detonia-art: cannot write %s\n", name);
      ok = false;
    }
  for (const int size : detonia::art::IconSizes) {
    const QString name = QString("icons/detonia-%1.png").arg(size);
    if (!detonia::art::MakeIcon(size).save(out.filePath(name), "PNG")) {
      std::fprintf(stderr, "detonia-art: cannot write %s\n", qPrintable(name));
      ok = false;
    }
  }
  for (const detonia::art::Sound& s : detonia::art::MakeSounds()) {
    const std::string path = out.filePath(QString::fromStdString(s.Name + ".wav")).toStdString();
    if (!detonia::art::WriteWav(path, s)) {
      std::fprintf(stderr, "detonia-art: cannot write %s\n", path.c_str());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
