/*
 * Keeps at most one Qt translator of its own installed and remembers the language last asked for.
 */
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <atomic>

namespace plat {

namespace {
std::atomic<UiLanguage> g_language{UiLanguage::Chinese};
}  // namespace

UiLanguage CurrentUiLanguage() { return g_language; }

bool InstallQtTranslations(UiLanguage language) {
  // Stored before anything can fail, so CurrentUiLanguage reports it even when no translation
  // loads.
  g_language = language;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  // The application is the translator's parent; the QPointer turns null if the application deletes
  // it first.
  static QPointer<QTranslator> installed;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
  }
  if (language == UiLanguage::English) return true;
  auto* t = new QTranslator(app);
  if (!t->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  installed = t;
  return true;
}

}  // namespace plat
