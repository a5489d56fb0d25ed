// Menus, accelerators and tool bars described as small tables keyed by the
// programs' resource numbers, and the builders that turn them into Qt
// widgets over the actions of a CommandActions.
#pragma once

#include <QKeyCombination>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <span>

class QIcon;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace ui {

class CommandActions;

inline constexpr int kSeparator = 0;

// One drop-down menu of a menu bar: its title and its command numbers, with
// kSeparator between groups.
struct PopupMenu {
  const char* title;  // UTF-8, with its &-mnemonic
  std::span<const int> items;
};

struct MenuResource {
  int id;
  std::span<const PopupMenu> popups;
};

struct Accelerator {
  QKeyCombination key;
  int command;
};

struct AcceleratorTable {
  int id;
  std::span<const Accelerator> entries;
};

// Buttons in order, kSeparator for a gap; every button is a command number.
struct ToolbarResource {
  int id;
  QSize buttonSize;
  std::span<const int> buttons;
};

// The drop-down menus of a menu resource, parented to parent. They hold the
// shared actions, so the same command shows the same state in every menu.
QList<QMenu*> BuildMenus(const MenuResource& resource, CommandActions& actions, QWidget* parent);

// Replaces what the menu bar shows by the given menus (which it does not own).
void ShowMenus(QMenuBar* bar, const QList<QMenu*>& menus);

// Gives the commands their keys; the actions are added to window so the keys
// work whichever menu the bar currently shows.
void InstallAccelerators(const AcceleratorTable& table, CommandActions& actions, QWidget* window);

// A tool bar with the buttons of the resource; icon(command) draws each one.
QToolBar* BuildToolbar(const ToolbarResource& resource, CommandActions& actions,
                       const std::function<QIcon(int command)>& icon, QWidget* parent);

// The menu of a menu bar that holds a command, or null.
QMenu* MenuHolding(const QList<QMenu*>& menus, int command);

}  // namespace ui
