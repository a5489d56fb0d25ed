/*
 * Routes command numbers to handlers. Each CommandMap keeps its bindings newest first and looks up
 * the first binding whose range holds the number and that has the wanted kind of handler.
 * CommandActions makes one QAction per number on first use and asks the maps returned by the
 * route, in order, both for states and for running. Triggering an action goes through Execute,
 * which checks the state again, runs the first map that has a handler and then refreshes every
 * action. Any number of RequestRefresh calls before the event loop runs lead to a single queued
 * Refresh, guarded by refreshPending_.
 */
#include "platform/ui/CommandMap.h"

#include <QAction>
#include <QIcon>
#include <QTimer>
#include <QWidget>

#include "platform/ui/StringTable.h"

namespace ui {

void CommandMap::On(int id, Handler handler, Updater update) {
  OnRange(id, id, std::move(handler), std::move(update));
}

void CommandMap::OnRange(int first, int last, Handler handler, Updater update) {
  // Newest first, so that a later binding wins.
  bindings_.insert(bindings_.begin(), Binding{first, last, std::move(handler), std::move(update)});
}

void CommandMap::OnUpdate(int first, int last, Updater update) {
  bindings_.insert(bindings_.begin(), Binding{first, last, nullptr, std::move(update)});
}

// Handlers and updaters are looked up separately, so a newer range that has only an updater (from
// OnUpdate) does not hide an older handler for the same number, and the reverse.
const CommandMap::Binding* CommandMap::Find(int id, bool wantHandler) const {
  for (const Binding& b : bindings_) {
    if (id < b.first || id > b.last) continue;
    if (wantHandler ? static_cast<bool>(b.handler) : static_cast<bool>(b.update)) return &b;
  }
  return nullptr;
}

bool CommandMap::HandlesCommand(int id) const { return Find(id, true) != nullptr; }
bool CommandMap::HandlesUpdate(int id) const { return Find(id, false) != nullptr; }

bool CommandMap::Run(int id) const {
  const Binding* b = Find(id, true);
  if (!b) return false;
  b->handler(id);
  return true;
}

bool CommandMap::Update(int id, CommandState& state) const {
  const Binding* b = Find(id, false);
  if (!b) return false;
  b->update(id, state);
  return true;
}

CommandActions::CommandActions(QWidget* window) : QObject(window), window_(window) {}

void CommandActions::RegisterTexts(std::span<const CommandText> texts) {
  for (const CommandText& t : texts) {
    texts_[t.id] = QString::fromUtf8(t.text);
    auto it = actions_.find(t.id);
    // A text change also reaches an action that already exists; actions made later pick the text
    // up in Action.
    if (it != actions_.end()) it->second->setText(texts_[t.id]);
  }
}

QAction* CommandActions::Action(int id) {
  auto it = actions_.find(id);
  if (it != actions_.end()) return it->second;
  auto* action = new QAction(window_);
  action->setData(id);
  auto text = texts_.find(id);
  // Without a registered text the number itself is shown, so command 42 reads "42".
  action->setText(text != texts_.end() ? text->second : QString::number(id));
  const QString tip = CommandToolTip(id);
  if (!tip.isEmpty()) action->setToolTip(tip);
  action->setStatusTip(CommandPrompt(id));
  connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
  actions_.emplace(id, action);
  // A new action starts with the route's current state, not with Qt's default of enabled.
  Apply(action, StateOf(id));
  return action;
}

int CommandActions::CommandOf(const QAction* action) {
  if (!action) return 0;
  bool ok = false;
  const int id = action->data().toInt(&ok);
  return ok ? id : 0;
}

QAction* CommandActions::Alias(int id, const QIcon& icon, QObject* parent) {
  QAction* primary = Action(id);
  auto* alias = new QAction(icon, primary->text(), parent);
  alias->setData(id);
  alias->setStatusTip(primary->statusTip());
  alias->setEnabled(primary->isEnabled());
  alias->setIconVisibleInMenu(true);
  connect(alias, &QAction::triggered, this, [this, id] { Execute(id); });
  // The alias copies the primary's enabled and checked state on every change, so only primaries
  // ever need Apply.
  connect(primary, &QAction::changed, alias, [primary, alias] {
    alias->setEnabled(primary->isEnabled());
    alias->setCheckable(primary->isCheckable());
    alias->setChecked(primary->isChecked());
  });
  return alias;
}

void CommandActions::SetRoute(Route route) {
  route_ = std::move(route);
  RequestRefresh();
}

CommandState CommandActions::StateOf(int id) const {
  CommandState state;
  bool updated = false;
  bool handled = false;
  if (route_) {
    // Only the first map that has an updater writes the state, while a handler in any map counts,
    // so a frame's updater can decide a command that a child window runs.
    for (const CommandMap* map : route_()) {
      if (!map) continue;
      if (!updated) updated = map->Update(id, state);
      if (!handled) handled = map->HandlesCommand(id);
    }
  }
  // A command nobody can run is disabled, whatever its update handler said.
  if (!handled) state.enabled = false;
  return state;
}

void CommandActions::Execute(int id) {
  if (executing_ || !route_) return;  // a command's own dialogs cannot re-enter it
  const CommandState state = StateOf(id);
  // The action is brought up to date before the check, so triggering an action that was stale and
  // enabled leaves it disabled without running the handler.
  if (auto it = actions_.find(id); it != actions_.end()) Apply(it->second, state);
  if (!state.enabled) return;
  executing_ = true;
  for (const CommandMap* map : route_()) {
    // Only the first map that has a handler runs; later maps on the route are not asked.
    if (map && map->Run(id)) break;
  }
  executing_ = false;
  emit CommandRan(id);
  // window_ is a QPointer and becomes null once the window is destroyed, which skips the refresh.
  if (window_) Refresh();
}

void CommandActions::Apply(QAction* action, const CommandState& state) {
  action->setEnabled(state.enabled);
  if (state.checked.has_value()) {
    action->setCheckable(true);
    action->setChecked(*state.checked);
  } else if (action->isCheckable()) {
    action->setChecked(false);
  }
}

void CommandActions::Refresh() {
  // Clearing the flag here lets a direct call absorb a queued refresh, which then finds the flag
  // false and does nothing.
  refreshPending_ = false;
  for (auto& [id, action] : actions_) Apply(action, StateOf(id));
}

void CommandActions::RequestRefresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  // The zero-delay timer runs after the events already pending, and with this as context it is
  // dropped if the object is destroyed first.
  QTimer::singleShot(0, this, [this] {
    if (refreshPending_) Refresh();
  });
}

}  // namespace ui
