#include "platform/backends/sdl/wayland_toplevels.h"

#include <algorithm>
#include <cstring>

namespace auralith::platform::sdl {

namespace {

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A window's box in display pixels.
PixelRect screenBox(const PixelRect& r, int scale) {
  return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

bool inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

const std::vector<ScreenWindow*>& WaylandToplevels::follow(const std::vector<ScreenWindow*>& bottomToTop,
                                                           int uiScale) {
  uiScale_ = std::max(1, uiScale);
  // Which visible windows make up which toplevel now.
  std::vector<std::vector<Member>> groups;
  for (ScreenWindow* w : bottomToTop) {
    if (!w->visible || w->rect.width <= 0 || w->rect.height <= 0) continue;
    const Member m{w, w->rect, w->nativeResolution ? 1 : uiScale_};
    const PixelRect box = screenBox(m.rect, m.scale);
    auto home = std::find_if(groups.rbegin(), groups.rend(), [&](const std::vector<Member>& g) {
      return inside(box, screenBox(g.front().rect, g.front().scale));
    });
    if (home != groups.rend()) {
      home->push_back(m);
    } else {
      groups.push_back({m});
    }
  }

  std::map<const ScreenWindow*, std::unique_ptr<Toplevel>> next;
  views_.clear();
  for (std::vector<Member>& members : groups) {
    ScreenWindow* root = members.front().window;
    auto known = toplevels_.find(root);
    std::unique_ptr<Toplevel> t;
    if (known != toplevels_.end()) t = std::move(known->second);
    const bool fresh = !t;
    if (fresh) t = std::make_unique<Toplevel>();
    ScreenWindow& view = t->view;
    // What the painter took at the last present is taken.
    view.cells.clearDirty();

    bool whole = fresh || members != t->members;
    for (const Member& m : members) whole = whole || m.window->layoutChanged;
    if (view.rect != root->rect || view.nativeResolution != root->nativeResolution || fresh) {
      view.rect = root->rect;
      view.nativeResolution = root->nativeResolution;
      view.layoutChanged = true;
      if (view.cells.width() != root->cells.width() || view.cells.height() != root->cells.height()) {
        view.cells.resize(root->cells.width(), root->cells.height());
      }
      whole = true;
    }
    if (root->layoutChanged) view.layoutChanged = true;
    view.visible = true;
    view.title = root->title;
    t->members = std::move(members);

    if (whole) {
      compose(*t, 0, view.cells.height() - 1);
    } else {
      // The view rows the changed rows of each window land on.
      int top = view.cells.height(), bottom = -1;
      const Member& r = t->members.front();
      for (const Member& m : t->members) {
        if (!m.window->cells.dirty()) continue;
        const int y0 = m.rect.y * m.scale - r.rect.y * r.scale;
        top = std::min(top, floorDiv(y0 + m.window->cells.dirtyTop() * m.scale, r.scale));
        bottom = std::max(bottom, floorDiv(y0 + (m.window->cells.dirtyBottom() + 1) * m.scale - 1, r.scale));
      }
      if (top <= bottom) compose(*t, top, bottom);
    }
    views_.push_back(&view);
    next.emplace(root, std::move(t));
  }
  for (ScreenWindow* w : bottomToTop) w->layoutChanged = false;
  toplevels_ = std::move(next);
  return views_;
}

void WaylandToplevels::compose(Toplevel& t, int top, int bottom) const {
  IndexedSurface& out = t.view.cells;
  top = std::max(top, 0);
  bottom = std::min(bottom, out.height() - 1);
  if (top > bottom || out.width() <= 0) return;
  const Member& r = t.members.front();
  const IndexedSurface& rootCells = r.window->cells;
  for (int y = top; y <= bottom; ++y) {
    std::memcpy(out.row(y), rootCells.row(y), static_cast<std::size_t>(out.width()) * sizeof(Cell));
  }
  const int rootX = r.rect.x * r.scale, rootY = r.rect.y * r.scale;
  std::vector<int> columns;
  for (std::size_t i = 1; i < t.members.size(); ++i) {
    const Member& m = t.members[i];
    const IndexedSurface& cells = m.window->cells;
    if (cells.width() != m.rect.width || cells.height() != m.rect.height) continue;
    // The view's cells this window covers, and the window's cell under each.
    const int left = floorDiv(m.rect.x * m.scale - rootX, r.scale);
    const int right = floorDiv((m.rect.x + m.rect.width) * m.scale - 1 - rootX, r.scale);
    const int upper = std::max(top, floorDiv(m.rect.y * m.scale - rootY, r.scale));
    const int lower = std::min(bottom, floorDiv((m.rect.y + m.rect.height) * m.scale - 1 - rootY, r.scale));
    const int x0 = std::max(left, 0), x1 = std::min(right, out.width() - 1);
    if (x0 > x1 || upper > lower) continue;
    columns.resize(static_cast<std::size_t>(x1 - x0 + 1));
    for (int x = x0; x <= x1; ++x) {
      columns[static_cast<std::size_t>(x - x0)] =
          std::clamp(floorDiv((rootX + x * r.scale) - m.rect.x * m.scale, m.scale), 0, m.rect.width - 1);
    }
    for (int y = upper; y <= lower; ++y) {
      const int cy =
          std::clamp(floorDiv((rootY + y * r.scale) - m.rect.y * m.scale, m.scale), 0, m.rect.height - 1);
      const Cell* from = cells.row(cy);
      Cell* to = out.row(y) + x0;
      for (std::size_t k = 0; k < columns.size(); ++k) to[k] = from[columns[k]];
    }
  }
  out.markDirty(top, bottom);
}

ScreenWindow* WaylandToplevels::viewOf(const ScreenWindow* window) const {
  for (const auto& [root, t] : toplevels_) {
    for (const Member& m : t->members) {
      if (m.window == window) return &t->view;
    }
  }
  return nullptr;
}

bool WaylandToplevels::stackPoint(const ScreenWindow* view, int localX, int localY, int& x, int& y) const {
  for (const auto& [root, t] : toplevels_) {
    if (&t->view != view) continue;
    const Member& r = t->members.front();
    const int sx = r.rect.x * r.scale + localX, sy = r.rect.y * r.scale + localY;
    for (auto m = t->members.rbegin(); m != t->members.rend(); ++m) {
      const PixelRect box = screenBox(m->rect, m->scale);
      const bool last = std::next(m) == t->members.rend();
      if (!last && (sx < box.x || sy < box.y || sx >= box.x + box.width || sy >= box.y + box.height)) continue;
      x = floorDiv(sx, m->scale);
      y = floorDiv(sy, m->scale);
      return true;
    }
  }
  return false;
}

}  // namespace auralith::platform::sdl
