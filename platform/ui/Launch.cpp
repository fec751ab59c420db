/*
 * Starts detached programs and opens local files through a replaceable opener. OpenHelpPage checks
 * that the page exists and leaves the opening to OpenDocumentFile, which takes the opener from
 * SetUrlOpener or else the desktop's. g_mutex guards g_opener.
 */
#include "ui/Launch.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <mutex>

#include "fs/Paths.h"
#include "ui/Prompts.h"


namespace plat {
namespace {
std::mutex g_mutex;
UrlOpener g_opener;

bool HasUrlOpener() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<bool>(g_opener);
}
}  // namespace

bool StartProgram(const std::string& program, const std::vector<std::string>& args) {
  QStringList list;
  for (const auto& a : args) list << QString::fromStdString(a);
  const QString prog = QString::fromStdString(program);
  return QProcess::startDetached(prog, list);
}

bool OpenHelpPage(const std::string& path) {
  if (!FileExists(path)) {
    // What the help viewer says of a help file that is not there.
    MessageBox("找不到帮助文件：" + path, Buttons::Ok, Icon::Warning);
    return false;
  }
  if (OpenDocumentFile(path)) return true;
  // With a replacement opener a refusal is only returned, without a message box.
  if (HasUrlOpener()) return false;
  MessageBox("无法打开帮助文件：" + path, Buttons::Ok, Icon::Warning);
  return false;
}

bool OpenDocumentFile(const std::string& path) {
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
  UrlOpener opener;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Copied so that the opener runs without the lock; one that calls SetUrlOpener would otherwise
    // lock g_mutex a second time.
    opener = g_opener;
  }
  if (opener) return opener(url.toString().toStdString());
  return QDesktopServices::openUrl(url);
}

void SetUrlOpener(UrlOpener opener) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_opener = std::move(opener);
}

}  // namespace plat
