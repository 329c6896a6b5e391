// detonia [--map MAP] [--join HOST[:PORT] --name NAME [--password-file FILE]] [--discovery ADDRESS[:PORT],...]
// detonia --join HOST[:PORT] --name NAME --headless [--state FILE] [--trace FILE] [--password-file FILE] [--full-area]
//         [--bots LINEUP]
// detonia --server --map MAP [--port N] [--name SESSION] [--type TYPE] [--kills-limit N]
//         [--password-file FILE] [--trace FILE] [--state FILE] [--full-area] [--seed N] [--bots LINEUP]
//         [--record FILE]
// detonia --edit [MAP]
// detonia --help | --version
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/program_answers.h"
#include "host/command_options.h"
#include "host/dedicated_server.h"
#include "host/headless_client.h"
#include "game/shipped_maps.h"
#include "ui/view/view_options.h"
#include "ui/main_window.h"
#include "ui/editor/map_editor_window.h"
#include "ui/view/pictures.h"
#include "ui/record_text.h"

namespace {

const char* const UsageText =
    "usage: detonia [--map MAP] [--join HOST[:PORT] --name NAME [--password-file FILE]]\n"
    "               [--discovery ADDRESS[:PORT],...]\n"
    "       detonia --join HOST[:PORT] --name NAME --headless [--state FILE] [--trace FILE]\n"
    "               [--password-file FILE] [--full-area] [--bots LINEUP]\n"
    "       detonia --server --map MAP [--port N] [--name SESSION] [--type TYPE] [--kills-limit N]\n"
    "               [--password-file FILE] [--trace FILE] [--state FILE] [--full-area] [--seed N]\n"
    "               [--bots LINEUP] [--record FILE]\n"
    "       detonia --edit [MAP]\n"
    "       detonia --help | --version\n"
    "MAP is a map file or the name of a map that comes with the game, such as arena or keeps\n"
    "    (the window also takes last: the map played last, or arena);\n"
    "    --edit opens the map editor, also on a map text (see detonia-map).\n"
    "LINEUP: TEAM:CLASS:LEVEL,... with red|blue|yellow|green, bomber|engineer, easy|normal|hard;\n"
    "        at most eight for a server, one or two (players one and two) for a headless client\n";

int Usage(const std::string& error) {
  std::fprintf(stderr, "detonia: %s\n%s", error.c_str(), UsageText);
  return 2;
}

void SetApplicationLook() {
  // The desktop matches the window to its entry and icon by this name.
  QGuiApplication::setDesktopFileName("org.example.detonia");
  // The icon in all its sizes is converted for the window system, a good part of showing the
  // window: it follows straight after the window, not before it.
  QTimer::singleShot(0, [] {
    QIcon icon;
    for (const QImage& picture : detonia::LoadIconPictures()) icon.addPixmap(QPixmap::fromImage(picture));
    QApplication::setWindowIcon(icon);
  });
}

// With no session bus running, D-Bus would start one for the display just to find nothing of
// ours on it, a process launched and waited for on every start. A desktop session always says
// where its bus is (the variable, or the bus in the user's runtime folder); then nothing
// changes.
void NoSessionBusLaunch() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string folder = runtime && *runtime ? runtime : "/run/user/" + std::to_string(getuid());
  // Where D-Bus looks by itself before launching one; if nothing is there, asking fails at once.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder + "/bus").c_str(), 0);
}

// The editor alone; "Test play" opens a game window when it needs one.
int RunMapEditor(int argc, char** argv, const std::vector<std::string>& arguments) {
  if (arguments.size() > 2 || arguments[0] != "--edit" || (arguments.size() == 2 && arguments[1].starts_with("--")))
    return Usage("--edit takes at most one map and no other option");
  NoSessionBusLaunch();
  QApplication app(argc, argv);
  SetApplicationLook();
  detonia::MapEditorWindow editor;
  if (arguments.size() == 2)
    editor.OpenFile(QFile::decodeName(
        detonia::ResolveMapArgument(arguments[1], detonia::ShippedMapsFolder()).c_str()));
  editor.show();
  return app.exec();
}

// The window's readers: a name composed as the dialogs compose it, and the map word "last".
detonia::OptionReaders WindowOptionReaders() {
  return {[](std::string_view typed, size_t capacity) {
            return detonia::RecordText(QString::fromUtf8(typed.data(), static_cast<qsizetype>(typed.size())), capacity);
          },
          [](const std::string& typed) {
            return typed == detonia::LastMapWord && !std::filesystem::exists(typed)
                       ? detonia::ResolveLastMap(".", detonia::ShippedMapsFolder())
                       : detonia::ResolveMapArgument(typed, detonia::ShippedMapsFolder());
          }};
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (const auto answered = detonia::AnswerHelpOrVersion(arguments, "detonia", UsageText)) return *answered;
  const auto given = [&](const char* word) { return std::find(arguments.begin(), arguments.end(), word) != arguments.end(); };
  std::string error;
  if (given("--edit")) return RunMapEditor(argc, argv, arguments);
  if (given("--server")) {
    const auto config = detonia::ParseServerArguments(arguments, error);
    if (!config) return Usage(error);
    return detonia::RunDedicatedServer(*config);
  }
  if (given("--headless")) {
    const auto config = detonia::ParseHeadlessArguments(arguments, error);
    if (!config) return Usage(error);
    return detonia::RunHeadlessClient(*config);
  }

  const auto read = detonia::ReadCommandOptions(arguments, detonia::ProgramMode::Window, error, WindowOptionReaders());
  if (!read) return Usage(error);
  detonia::StartOptions options;
  options.MapFile = read->MapFile;
  options.JoinAddress = read->Join;
  options.PlayerName = read->Name.value_or("");
  options.Password = read->Password;
  options.DiscoveryTargets = read->DiscoveryTargets;

  NoSessionBusLaunch();
  QApplication app(argc, argv);
  detonia::StartDecodingPictures();  // meanwhile the window is built
  detonia::MainWindow window(options);
  SetApplicationLook();
  window.show();
  return app.exec();
}
