// Commands by number: a window binds each command number it handles to a
// handler and, optionally, to an update handler that says whether the command
// is enabled and checked right now. One QAction per number carries the
// command into menus, accelerators and tool bars; triggering it runs the
// handler of the first command map on the current route that knows the
// number (the active child window before the frame).
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

class QAction;
class QIcon;
class QWidget;

namespace ui {

struct CommandState {
  bool enabled = true;
  std::optional<bool> checked;  // set by handlers whose item shows a check or a pressed button
};

class CommandMap {
 public:
  using Handler = std::function<void(int id)>;
  using Updater = std::function<void(int id, CommandState& state)>;

  // Binds one number or an inclusive range of numbers; a later binding of a
  // number replaces an earlier one.
  void On(int id, Handler handler, Updater update = nullptr);
  void OnRange(int first, int last, Handler handler, Updater update = nullptr);
  // An update handler without a command handler (the frame's "tools show
  // unpressed" rule): the command stays disabled unless the updater enables it.
  void OnUpdate(int first, int last, Updater update);

  bool HandlesCommand(int id) const;
  bool HandlesUpdate(int id) const;
  // Runs the handler; false when this map has none for the number.
  bool Run(int id) const;
  // Runs the update handler into state; false when this map has none.
  bool Update(int id, CommandState& state) const;

 private:
  struct Binding {
    int first;
    int last;
    Handler handler;
    Updater update;
  };
  const Binding* Find(int id, bool wantHandler) const;
  std::vector<Binding> bindings_;
};

// The texts of a command in menus: "選擇字碼(&M)...\tCtrl+O" (the part after
// the tab shows as the shortcut column, whether or not an accelerator exists).
struct CommandText {
  int id;
  const char* text;  // UTF-8
};

class CommandActions : public QObject {
  Q_OBJECT

 public:
  // The actions belong to window; their accelerators act while it is active.
  explicit CommandActions(QWidget* window);

  void RegisterTexts(std::span<const CommandText> texts);

  // The action of a command number, made on first use with its menu text,
  // its tool tip and status-bar prompt from the string table.
  QAction* Action(int id);
  // The command number an action stands for, or 0.
  static int CommandOf(const QAction* action);
  // A second action for the same command with its own look (a menu item
  // with a larger icon than the tool bar button); it follows the state of
  // the command's action.
  QAction* Alias(int id, const QIcon& icon, QObject* parent);

  // The maps asked, in order, for every command and update.
  using Route = std::function<std::vector<const CommandMap*>()>;
  void SetRoute(Route route);

  // What triggering an action does: brings the command's state up to date,
  // runs the handler when the command is enabled and then refreshes all.
  void Execute(int id);
  // The state of one command along the route: disabled when nobody handles it.
  CommandState StateOf(int id) const;
  // Runs every update handler into the actions' enabled and checked states.
  void Refresh();
  // Refresh soon, once, however often this is called before the event loop
  // gets to it.
  void RequestRefresh();

 signals:
  void CommandRan(int id);

 private:
  void Apply(QAction* action, const CommandState& state);

  QPointer<QWidget> window_;
  Route route_;
  std::map<int, QAction*> actions_;
  std::map<int, QString> texts_;
  bool refreshPending_ = false;
  bool executing_ = false;
};

}  // namespace ui
