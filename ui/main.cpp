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

#include "host/dedicated_server.h"
#include "net/enet_session.h"
#include "host/headless_client.h"
#include "host/machine_files.h"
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

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = list.find(',', start);
    const std::string part = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!part.empty()) parts.push_back(part);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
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

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto given = [&](const char* word) { return std::find(arguments.begin(), arguments.end(), word) != arguments.end(); };
  if (given("--help")) {
    std::fputs(UsageText, stdout);
    return 0;
  }
  if (given("--version")) {
    std::puts("detonia " DETONIA_VERSION);
    return 0;
  }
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

  detonia::StartOptions options;
  const auto words = detonia::ReadCommandOptions(arguments, {}, error);
  if (!words) return Usage(error);
  for (const auto& [key, value] : *words) {
    if (key == "--map")
      options.MapFile = value == detonia::LastMapWord && !std::filesystem::exists(value)
                            ? detonia::ResolveLastMap(".", detonia::ShippedMapsFolder())
                            : detonia::ResolveMapArgument(value, detonia::ShippedMapsFolder());
    else if (key == "--join") options.JoinAddress = value;
    // Typed as UTF-8; the session carries Latin-1.
    else if (key == "--name")
      options.PlayerName = detonia::RecordText(QString::fromUtf8(value), detonia::SessionTextCapacity);
    else if (key == "--discovery") options.DiscoveryTargets = Split(value);
    else if (key == "--password-file") {
      const auto password = detonia::ReadPasswordFile(value);
      if (!password) return Usage("the password file " + value + " cannot be read");
      options.Password = *password;
    }
    else return Usage("unknown option " + key);
  }
  if (!options.JoinAddress.empty()) {
    std::string host;
    uint16_t port = 0;
    if (!detonia::ParseHostAndPort(options.JoinAddress, host, port))
      return Usage("--join takes HOST or HOST:PORT with a port from 1 to 65535");
    if (options.PlayerName.empty()) return Usage("--join needs --name NAME");
  }

  NoSessionBusLaunch();
  QApplication app(argc, argv);
  detonia::StartDecodingPictures();  // meanwhile the window is built
  detonia::MainWindow window(options);
  SetApplicationLook();
  window.show();
  return app.exec();
}
