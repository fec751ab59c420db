// Qt's own texts (the standard buttons, the file dialogs and their questions,
// the edit fields' context menus) in the language of the program.
#pragma once

namespace plat {

enum class UiLanguage { Chinese, English };

// Installs Qt's translations for `language` in place of any installed before:
// Chinese loads the zh_CN ones, English none (Qt speaks English itself).
// False when the translations for the language are not installed.
bool InstallQtTranslations(UiLanguage language = UiLanguage::Chinese);
// The language last asked of InstallQtTranslations (Chinese before any): the
// message boxes give their buttons the Chinese captions only in Chinese.
UiLanguage CurrentUiLanguage();

}  // namespace plat
