/*
 * Sorts a report list by one or several columns when its header is clicked, and keeps the column
 * widths in the profile. OnHeaderClick leads to SortByColumn, which updates m_SortKeys and runs
 * one SortPass per key; a pass orders the rows by CompareNatural on GBK copies of the cells.
 * Several keys work only while SortRows leaves equal rows in their order. m_Directions holds the
 * direction of a column's next sort, not of its last.
 */
#include "SortListView.h"

#include <algorithm>

#include "text/CFormat.h"
#include "text/GbkText.h"
#include "ui/Profile.h"

namespace {
constexpr std::size_t kMaxSortKeys = 64;
constexpr int kMinColumnWidth = 70;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

CMultiColumnSortListView::CMultiColumnSortListView() : list_(new plat::ReportList) {
  QObject::connect(list_, &plat::ReportList::headerClicked, list_,
                   [this](int col, int button, bool ctrl) { OnHeaderClick(col, button, ctrl); });
}

CMultiColumnSortListView::~CMultiColumnSortListView() {
  if (list_) {
    // The widths are read from the list itself, so they must be saved before it is deleted.
    SaveColumnWidths();
    delete list_;
  }
}

QWidget* CMultiColumnSortListView::Widget() { return list_; }

// Both indexes stay equal, because digit runs of different length return before the loop goes on.
// For "a2" and "a10" the runs are "2" and "10"; one significant digit against two puts "a2" first.
int CMultiColumnSortListView::CompareNatural(const std::string& a, const std::string& b) {
  const std::size_t m = std::min(a.size(), b.size());
  std::size_t i = 0, j = 0;
  while (i < m && j < m) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && IsDigit(a[ei])) ++ei;
      while (ej < b.size() && IsDigit(b[ej])) ++ej;
      // Values compared digit by digit, without overflow: leading zeros aside,
      // the longer significant run is the larger value.
      auto significant = [](const std::string& s, std::size_t from, std::size_t to) {
        while (from < to && s[from] == '0') ++from;
        return s.substr(from, to - from);
      };
      const std::string va = significant(a, i, ei), vb = significant(b, j, ej);
      if (va.size() != vb.size()) return va.size() < vb.size() ? -1 : 1;
      if (va != vb) return va < vb ? -1 : 1;
      // Zeros alone leave an empty significant part, so "00" and "0" tie in value and the longer
      // run puts "00" first.
      const std::size_t la = ei - i, lb = ej - j;
      if (la != lb) return la < lb ? 1 : -1;  // "07" before "7"
      i = ei;
      j = ej;
      continue;
    }
    if (a[i] != b[j]) return static_cast<signed char>(a[i]) < static_cast<signed char>(b[j]) ? -1 : 1;
    ++i;
    ++j;
  }
  // One text is now the beginning of the other, and the shorter comes first. Equal texts give -1
  // whichever way round they are passed.
  return a.size() <= b.size() ? -1 : 1;
}

bool CMultiColumnSortListView::NextAscending(int col) const {
  return col >= 0 && col < 32 && ((m_Directions >> col) & 1u);
}

void CMultiColumnSortListView::FlipDirection(int col) {
  // The range check also keeps the shift defined, as shifting a 32-bit value by 32 or more is not.
  if (col >= 0 && col < 32) m_Directions ^= 1u << col;
}

void CMultiColumnSortListView::SortPass(int col, bool ascending) {
  plat::ReportList& list = *list_;
  const int n = list.GetItemCount();
  // Each row's value is replaced by its place in a table of (text, value)
  // for the pass and given back afterwards.
  std::vector<std::string> texts(n);
  std::vector<std::intptr_t> values(n);
  for (int r = 0; r < n; ++r) {
    texts[r] = plat::Utf8ToGbk(list.GetItemText(r, col));
    values[r] = list.GetItemData(r);
    list.SetItemData(r, r);
  }
  list.SortRows([&](const plat::ListRow& x, const plat::ListRow& y) {
    const std::string& a = texts[x.data];
    const std::string& b = texts[y.data];
    // Needed for a strict ordering: CompareNatural would call each of two equal texts the smaller
    // one.
    if (a == b) return false;
    return (ascending ? CompareNatural(a, b) : CompareNatural(b, a)) < 0;
  });
  // The item data still holds each row's old index, which leads to the value it had before the
  // pass.
  for (int r = 0; r < n; ++r) list.SetItemData(r, values[list.GetItemData(r)]);
}

void CMultiColumnSortListView::SortByColumn(int col, bool several) {
  plat::ReportList& list = *list_;
  if (col < 0 || col >= list.GetColumnCount()) return;
  if (!several) {
    list.ClearSortArrows();
    m_SortKeys.assign(1, col);
    // The bits start at 0, so column 2 is first sorted descending; the flip sets its bit, and the
    // next click sorts ascending and clears it.
    const bool ascending = NextAscending(col);
    SortPass(col, ascending);
    list.SetSortArrow(col, ascending ? plat::SortArrow::Up : plat::SortArrow::Down);
    FlipDirection(col);
    return;
  }
  auto it = std::find(m_SortKeys.begin(), m_SortKeys.end(), col);
  // A column that is already a key moves to the end and becomes the weakest: with keys 3 and 1,
  // another click on 3 gives 1, 3, sorted by 3 first and then by 1.
  if (it != m_SortKeys.end()) m_SortKeys.erase(it);
  if (m_SortKeys.size() < kMaxSortKeys) m_SortKeys.push_back(col);
  // Last key first; each earlier pass then orders the ties of the later ones.
  for (int k = static_cast<int>(m_SortKeys.size()) - 1; k >= 0; --k) {
    const int key = m_SortKeys[k];
    if (k == static_cast<int>(m_SortKeys.size()) - 1) {
      const bool ascending = NextAscending(key);
      SortPass(key, ascending);
      list.SetSortArrow(key, ascending ? plat::SortArrow::Up : plat::SortArrow::Down);
      FlipDirection(key);
    } else {
      // The bit was flipped after this key's own sort, so its inverse repeats the direction used
      // then.
      SortPass(key, !NextAscending(key));
    }
  }
}

void CMultiColumnSortListView::OnHeaderClick(int col, int button, bool ctrl) {
  if (button == 0) SortByColumn(col, ctrl);
}

void CMultiColumnSortListView::SaveColumnWidths() {
  plat::Profile* profile = plat::CurrentProfile();
  if (!profile || !list_ || m_strWidthsEntry.empty()) return;
  std::string text;
  for (int c = 0; c < list_->GetColumnCount(); ++c) text += plat::Format("%d,", list_->GetColumnWidth(c));
  profile->WriteString(m_strSection, m_strWidthsEntry, text);
}

void CMultiColumnSortListView::RestoreColumnWidths() {
  plat::Profile* profile = plat::CurrentProfile();
  const std::string value = profile && !m_strWidthsEntry.empty() ? profile->GetString(m_strSection, m_strWidthsEntry) : "";
  std::vector<std::string> fields;
  std::size_t start = 0;
  // Each saved width ends in a comma, so "80,120," gives "80", "120" and an empty field, which is
  // reached with start equal to the size.
  while (start <= value.size()) {
    const std::size_t comma = value.find(',', start);
    fields.push_back(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  for (int c = 0; c < list_->GetColumnCount(); ++c) {
    const int width = c < static_cast<int>(fields.size()) ? plat::ParseInt(fields[c]) : 0;
    // Columns without a saved width, or with one below 70, are fitted instead.
    if (width >= kMinColumnWidth) list_->SetColumnWidth(c, width);
    else list_->FitColumnWidth(c, kMinColumnWidth);
  }
}
