// Qt's own texts in Dunmere (the standard buttons, the file dialogs and their
// questions, the date pickers) follow the language the program was started in.
#pragma once

void InstallDunmereTranslations(bool english);
