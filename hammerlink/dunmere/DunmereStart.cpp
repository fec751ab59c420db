#include "DunmereStart.h"

#include <QLocale>

#include "ui/Translations.h"

void InstallDunmereTranslations(bool english) {
  plat::InstallQtTranslations(english ? plat::UiLanguage::English : plat::UiLanguage::Chinese);
  // Dates are shown in the language's own way; numbers are written and read
  // by the program itself, not through the locale.
  QLocale::setDefault(english ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(QLocale::Chinese, QLocale::China));
}
