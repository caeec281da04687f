#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kt::workspace {

// The edits of one layout, to be undone and redone. A layout is a sequence
// of items (the line store's entries, the rectangles in number order) and
// the state of its Undo and Remove All buttons. A step keeps only the run of
// items between the head and the tail that the layout before and after the
// edit have in common, so a step costs what the edit changed: a nudge one
// rectangle each way, a line drawn one entry, Remove All the layout it took.
template <typename Item, typename Same = std::equal_to<Item>>
class EditHistory {
 public:
  struct State {
    std::vector<Item> items;
    bool buttonsEnabled = false;
  };

  // The oldest steps go beyond this many, so that holding an arrow key down
  // for an afternoon does not fill the memory.
  static constexpr std::size_t kMaxSteps = 10000;

  // Records the edit that turned `before` into `after`; an edit that changed
  // no item (a press that only enabled the buttons) is no step. The steps
  // undone before it cannot be redone.
  void record(const State& before, const State& after) {
    Step step = stepBetween(before, after);
    if (step.removed.empty() && step.added.empty()) return;
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_done), m_steps.end());
    if (m_saved && *m_saved > m_done) m_saved.reset();
    m_steps.push_back(std::move(step));
    ++m_done;
    if (m_steps.size() > kMaxSteps) {
      m_steps.pop_front();
      --m_done;
      if (m_saved) m_saved = *m_saved == 0 ? std::nullopt : std::optional(*m_saved - 1);
    }
  }

  bool canUndo() const { return m_done > 0; }
  bool canRedo() const { return m_done < m_steps.size(); }

  // Takes the last step back, or does the next one again, on `state`, which
  // must be the layout as the history left it. Returns the number of the
  // first item the step changed and how many items of `state` it now holds
  // there; nullopt when there is nothing to take back or to do again.
  struct Changed {
    std::size_t first = 0;
    std::size_t count = 0;
  };
  std::optional<Changed> undo(State& state) {
    if (!canUndo() || !apply(m_steps[m_done - 1], state, true)) return std::nullopt;
    --m_done;
    const Step& step = m_steps[m_done];
    return Changed{step.head, step.removed.size()};
  }
  std::optional<Changed> redo(State& state) {
    if (!canRedo() || !apply(m_steps[m_done], state, false)) return std::nullopt;
    const Step& step = m_steps[m_done];
    ++m_done;
    return Changed{step.head, step.added.size()};
  }

  // Forgets every step; the layout as it stands counts as saved.
  void clear() {
    m_steps.clear();
    m_done = 0;
    m_saved = 0;
  }

  // The layout as it stands is in a file (saved, or loaded from it).
  void markSaved() { m_saved = m_done; }
  // Whether the layout is as it was when last marked saved.
  bool atSaved() const { return m_saved == m_done; }

  std::size_t steps() const { return m_steps.size(); }
  // The items the steps hold, both ways, in all.
  std::size_t itemsHeld() const {
    std::size_t n = 0;
    for (const Step& step : m_steps) n += step.removed.size() + step.added.size();
    return n;
  }

 private:
  struct Step {
    std::size_t head = 0;  // items in common at the start
    std::vector<Item> removed;
    std::vector<Item> added;
    bool buttonsBefore = false;
    bool buttonsAfter = false;
  };

  static Step stepBetween(const State& before, const State& after) {
    const std::vector<Item>& a = before.items;
    const std::vector<Item>& b = after.items;
    const Same same;
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && same(a[head], b[head])) ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           same(a[a.size() - 1 - tail], b[b.size() - 1 - tail])) {
      ++tail;
    }
    Step step;
    step.head = head;
    step.removed.assign(a.begin() + static_cast<std::ptrdiff_t>(head),
                        a.end() - static_cast<std::ptrdiff_t>(tail));
    step.added.assign(b.begin() + static_cast<std::ptrdiff_t>(head),
                      b.end() - static_cast<std::ptrdiff_t>(tail));
    step.buttonsBefore = before.buttonsEnabled;
    step.buttonsAfter = after.buttonsEnabled;
    return step;
  }

  // Replaces the step's run of one side by the other's; false, changing
  // nothing, when the state cannot be the one the step left.
  static bool apply(const Step& step, State& state, bool back) {
    const std::vector<Item>& from = back ? step.added : step.removed;
    const std::vector<Item>& to = back ? step.removed : step.added;
    std::vector<Item>& items = state.items;
    if (items.size() < step.head || items.size() - step.head < from.size()) return false;
    const auto at = items.begin() + static_cast<std::ptrdiff_t>(step.head);
    items.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(step.head), to.begin(), to.end());
    state.buttonsEnabled = back ? step.buttonsBefore : step.buttonsAfter;
    return true;
  }

  std::deque<Step> m_steps;
  std::size_t m_done = 0;  // steps done; the rest can be redone
  std::optional<std::size_t> m_saved = 0;
};

}  // namespace kt::workspace
