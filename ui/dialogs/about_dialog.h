// "About Detonia": the picture, the version and a link to the product's web site.
#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;

namespace detonia {

inline constexpr const char* AboutWebAddress = "https://detonia.example.org/";

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  using UrlOpener = std::function<void(const QUrl&)>;

  explicit AboutDialog(QWidget* parent = nullptr);

  // Replaces QDesktopServices::openUrl, which the link uses by default.
  void SetUrlOpener(UrlOpener opener);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* link_ = nullptr;
  UrlOpener openUrl_;
};

}  // namespace detonia
