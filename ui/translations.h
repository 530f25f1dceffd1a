#pragma once

class QCoreApplication;

namespace ui {

// Every text of the program is Chinese: Qt's own (the buttons of a message box, an
// edit box's menu) and the web engine's (its menus, the page's language) follow.
// Call once the application object exists and before the web engine starts. False
// when Qt's Chinese catalogue is not installed; Qt's own texts stay English then.
bool useChineseTexts(QCoreApplication& application);

}  // namespace ui
