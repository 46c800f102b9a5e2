#pragma once

class QCoreApplication;

namespace sorlen::ui {

// Puts the toolkit's own texts (file dialogs, standard buttons, its questions) in Spanish,
// whatever the person's locale, as the rest of the program. False when the translation files
// are not installed; a second call loads nothing more.
bool LoadToolkitTranslations(QCoreApplication* app);

}  // namespace sorlen::ui
