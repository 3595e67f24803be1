#include "platform/x11/merge_rects.h"

#include <algorithm>

namespace norvello::x11 {

namespace {

int64_t Area(const Rect& r) {
  return static_cast<int64_t>(r.Width()) * r.Height();
}

}  // namespace

void MergeRects(std::vector<Rect>& rects, int64_t slack) {
  MergeScratch scratch;
  MergeRects(rects, slack, scratch);
}

void MergeRects(std::vector<Rect>& rects, int64_t slack, MergeScratch& items) {
  items.clear();
  for (const Rect& r : rects)
    if (!r.Empty()) items.emplace_back(r, Area(r));
  // A heavy frame has a thousand rectangles: trying every pair would cost more than sending them. Sorted
  // by their left edges, a rectangle stops looking at the first one whose left edge lies so far beyond
  // its right edge that the gap alone, as tall as it, exceeds the allowance: every later one lies
  // farther still.
  bool merged = true;
  while (merged) {
    merged = false;
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first.Left < b.first.Left; });
    for (size_t i = 0; i < items.size(); ++i) {
      auto& [box, covered] = items[i];
      if (box.Empty()) continue;  // joined into an earlier one in this pass
      for (size_t j = i + 1; j < items.size(); ++j) {
        auto& [other, other_covered] = items[j];
        if (other.Empty()) continue;
        if (other.Left - box.Right > slack / box.Height()) break;
        const Rect both = Union(box, other);
        if (Area(both) - covered - other_covered <= slack) {
          box = both;
          covered += other_covered;
          other = Rect{};
          merged = true;  // another pass: the grown box may now reach rectangles passed over
        }
      }
    }
    items.erase(std::remove_if(items.begin(), items.end(), [](const auto& item) { return item.first.Empty(); }),
                items.end());
  }
  rects.clear();
  for (const auto& item : items) rects.push_back(item.first);
}

}  // namespace norvello::x11
