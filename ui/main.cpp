// detonia [--map FILE]: the desktop game.
#include <QApplication>
#include <cstdio>
#include <string>

#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  detonia::StartOptions options;
  const QStringList arguments = app.arguments();
  for (int i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--map" && i + 1 < arguments.size()) {
      options.MapFile = arguments[++i].toLocal8Bit().toStdString();
    } else {
      std::fprintf(stderr, "usage: detonia [--map FILE]\n");
      return 2;
    }
  }
  detonia::MainWindow window(options);
  window.show();
  return app.exec();
}
