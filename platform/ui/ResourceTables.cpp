/*
 * Builds Qt menus, shortcuts and tool bars from static tables, always through
 * CommandActions::Action, so each command number has one shared QAction wherever it appears. Menus
 * refresh the command states just before they show, and the accelerators sit on the window, so
 * they fire whatever the menu bar shows.
 */
#include "platform/ui/ResourceTables.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

#include "platform/ui/CommandMap.h"

namespace ui {

QList<QMenu*> BuildMenus(const MenuResource& resource, CommandActions& actions, QWidget* parent) {
  QList<QMenu*> menus;
  for (const PopupMenu& popup : resource.popups) {
    auto* menu = new QMenu(QString::fromUtf8(popup.title), parent);
    menu->setToolTipsVisible(false);
    for (int item : popup.items) {
      if (item == kSeparator)
        menu->addSeparator();
      else
        menu->addAction(actions.Action(item));
    }
    // Update handlers run before a menu shows, as the items must be current.
    QObject::connect(menu, &QMenu::aboutToShow, &actions, [&actions] { actions.Refresh(); });
    menus.append(menu);
  }
  return menus;
}

void ShowMenus(QMenuBar* bar, const QList<QMenu*>& menus) {
  // Clearing takes the old menus off the bar; the QMenu objects stay with the parent they were
  // built with.
  bar->clear();
  for (QMenu* menu : menus) bar->addMenu(menu);
}

void InstallAccelerators(const AcceleratorTable& table, CommandActions& actions, QWidget* window) {
  for (const Accelerator& a : table.entries) {
    QAction* action = actions.Action(a.command);
    action->setShortcut(QKeySequence(a.key));
    // With WindowShortcut the key acts anywhere in the window's top-level window while that window
    // is active.
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
  }
}

QToolBar* BuildToolbar(const ToolbarResource& resource, CommandActions& actions,
                       const std::function<QIcon(int command)>& icon, QWidget* parent) {
  auto* bar = new QToolBar(parent);
  // Naming the tool bar after its resource number lets code find it; resource 128 becomes
  // "toolbar128".
  bar->setObjectName(QStringLiteral("toolbar%1").arg(resource.id));
  bar->setIconSize(resource.buttonSize);
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (int button : resource.buttons) {
    if (button == kSeparator) {
      bar->addSeparator();
      continue;
    }
    QAction* action = actions.Action(button);
    // An icon already on the shared action is kept, so a command on two tool bars has its icon
    // drawn only once.
    if (action->icon().isNull() && icon) action->setIcon(icon(button));
    action->setIconVisibleInMenu(false);  // menus show texts only, as the buttons' menu items always did
    bar->addAction(action);
  }
  return bar;
}

QMenu* MenuHolding(const QList<QMenu*>& menus, int command) {
  for (QMenu* menu : menus)
    for (QAction* a : menu->actions())
      if (CommandActions::CommandOf(a) == command) return menu;
  return nullptr;
}

}  // namespace ui
