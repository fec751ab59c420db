#include "xlsx/Workbook.h"

#include <algorithm>
#include <functional>
#include <pugixml.hpp>
#include <sstream>
#include <unordered_set>
#include <vector>

#include "fs/Paths.h"
#include "opc/Package.h"
#include "text/CFormat.h"
#include "xlsx/SharedStrings.h"
#include "xlsx/WorkbookPart.h"
#include "xlsx/XmlNodes.h"

namespace office::xlsx {

namespace {

constexpr const char* kSheetMainType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
constexpr const char* kTemplateMainType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";

std::string FolderOf(std::string_view part) {
  auto slash = part.find_last_of('/');
  return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// A relationship target from `source` to `part` (both part names).
std::string TargetFrom(std::string_view source, const std::string& part) {
  const std::string folder = FolderOf(source);
  if (!folder.empty() && part.compare(0, folder.size(), folder) == 0) return part.substr(folder.size());
  return "/" + part;
}

// A part name like `part` that the package does not hold yet: "sheet1.xml" -> "sheet2.xml" ...
// `next` (when given) remembers, for each such series, the number after the
// last one handed out, so that a workbook of thousands of copies does not try
// every taken number again for each new part.
std::string FreePartName(const Package& pkg, std::string_view part,
                         std::unordered_map<std::string, int>* next = nullptr) {
  const std::string folder = FolderOf(part);
  std::string file = GetFileName(part);
  const auto dot = file.find_last_of('.');
  const std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
  std::string base = file.substr(0, file.size() - ext.size());
  while (!base.empty() && base.back() >= '0' && base.back() <= '9') base.pop_back();
  int start = 1;
  int* hint = next ? &(*next)[folder + base + '\n' + ext] : nullptr;
  if (hint && *hint > start) start = *hint;
  for (int n = start;; ++n) {
    std::string name = folder + base + std::to_string(n) + ext;
    if (!pkg.Has(name)) {
      if (hint) *hint = n + 1;
      return name;
    }
  }
}

}  // namespace

struct Workbook::State {
  Package pkg;
  std::string mainPart;
  Relationships rels;  // of the workbook part
  WorkbookPart wb;
  SharedStrings strings;
  std::string stringsPart;  // empty until the package has one
  Styles styles;
  std::string stylesPart;
  std::vector<std::unique_ptr<Worksheet>> sheets;
  const Worksheet* active = nullptr;

  // Indexes that keep every operation of a workbook of thousands of sheets
  // independent of their number.
  std::unordered_map<std::string, Worksheet*> byName;  // folded name -> sheet
  // Folded name of a copied sheet -> the lowest " (n)" that may be free for its next copy.
  std::unordered_map<std::string, int> copyNumber;
  std::unordered_map<std::string, int> partNumber;  // see FreePartName
  unsigned maxSheetId = 0;
  // Of each entry of wb.names: the sheet a local name belongs to (nullptr: the
  // workbook's, or a local id that names no sheet, kept as read).
  std::vector<const Worksheet*> nameScope;
  std::unordered_map<const Worksheet*, std::vector<std::size_t>> localNames;
  // Folded sheet name -> the entries of wb.names whose formula refers to it.
  std::unordered_map<std::string, std::vector<std::size_t>> nameRefs;

  // The workbook part's sheet list, sheet-local name ids and active tab follow the sheets.
  void Sync() {
    wb.sheets.clear();
    wb.sheets.reserve(sheets.size());
    for (const auto& ws : sheets) wb.sheets.push_back({ws->name_, ws->sheetId_, ws->relId_, ws->state_});
    for (std::size_t i = 0; i < wb.names.size(); ++i)
      if (nameScope[i]) wb.names[i].localSheetId = PositionOf(*nameScope[i]);
    wb.activeTab = active ? PositionOf(*active) : 0;
  }

  // The sheets before this position know their position (index_); those
  // from it on are numbered when one of them is asked for, so that thousands
  // of copies inserted at one place do not renumber all that follow each time.
  std::size_t numberedBelow = 0;
  void Inserted(std::size_t at) { numberedBelow = std::min(numberedBelow, at); }
  int PositionOf(const Worksheet& sheet) {
    auto at = static_cast<std::size_t>(sheet.index_);
    if (sheet.index_ < 0 || at >= numberedBelow || sheets[at].get() != &sheet) {
      for (std::size_t i = numberedBelow; i < sheets.size(); ++i) sheets[i]->index_ = static_cast<int>(i);
      numberedBelow = sheets.size();
      at = static_cast<std::size_t>(sheet.index_);
    }
    return sheet.index_ >= 0 && at < sheets.size() && sheets[at].get() == &sheet ? sheet.index_ : -1;
  }

  void AddName(struct DefinedName name, const Worksheet* scope) {
    const std::size_t i = wb.names.size();
    for (const std::string& sheet : SheetsInFormula(name.formula)) nameRefs[FoldSheetName(sheet)].push_back(i);
    if (scope) localNames[scope].push_back(i);
    wb.names.push_back(std::move(name));
    nameScope.push_back(scope);
  }

  // Copies the relationships of `from` for the part `to`, duplicating the parts
  // that belong to one sheet alone (drawings, comments, printer settings);
  // media and outside targets are shared.
  void CopyRels(const std::string& from, const std::string& to) {
    Relationships rels = pkg.Rels(from);
    if (rels.All().empty()) return;
    for (const Relationship& r : std::vector<Relationship>(rels.All())) {
      if (r.external) continue;
      if (r.type.ends_with("/table") || r.type.ends_with("/pivotTable"))
        throw OfficeError("a sheet with tables cannot be copied");
      const std::string part = Package::ResolveTarget(from, r.target);
      if (part.rfind("xl/media/", 0) == 0 || !pkg.Has(part)) continue;
      const std::string copy = FreePartName(pkg, part, &partNumber);
      pkg.SetPart(copy, pkg.Part(part), pkg.ContentType(part));
      CopyRels(part, copy);
      const auto slash = r.target.find_last_of('/');
      const std::string target =
          (slash == std::string::npos ? std::string() : r.target.substr(0, slash + 1)) + GetFileName(copy);
      rels.SetTarget(r.id, target);
    }
    pkg.SetRels(to, rels);
  }
};

Workbook::Workbook() : s_(std::make_unique<State>()) {}
Workbook::~Workbook() = default;
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;

Workbook Workbook::Open(const std::string& path) { return FromPackage(Package::Open(path)); }

Workbook Workbook::FromTemplate(const std::string& path) { return Open(path); }

Workbook Workbook::FromBytes(std::string_view bytes) { return FromPackage(Package::FromBytes(bytes)); }

Workbook Workbook::FromPackage(Package pkg) {
  Workbook book;
  State& s = *book.s_;
  s.pkg = std::move(pkg);
  s.mainPart = s.pkg.MainPart();
  const std::string type = s.pkg.ContentType(s.mainPart);
  if (type != kSheetMainType && type != kTemplateMainType) throw OfficeError("not a spreadsheet workbook");
  s.wb = WorkbookPart::Parse(s.pkg.Part(s.mainPart));
  s.rels = s.pkg.Rels(s.mainPart);
  if (const Relationship* r = s.rels.ByType("/sharedStrings")) {
    s.stringsPart = Package::ResolveTarget(s.mainPart, r->target);
    s.strings = SharedStrings::Parse(s.pkg.Part(s.stringsPart));
  }
  if (const Relationship* r = s.rels.ByType("/styles")) {
    s.stylesPart = Package::ResolveTarget(s.mainPart, r->target);
    s.styles = Styles::Parse(s.pkg.Part(s.stylesPart));
  } else {
    s.styles = Styles::Minimal();
  }
  std::unordered_set<std::string> parts;
  for (const SheetEntry& e : s.wb.sheets) {
    const Relationship* r = s.rels.ById(e.relId);
    if (!r || r->external) throw OfficeError("damaged package part: workbook");
    if (!r->type.ends_with("/worksheet")) throw OfficeError("only worksheets are supported: " + e.name);
    const std::string part = Package::ResolveTarget(s.mainPart, r->target);
    // Two sheets of one part, or of one name, are a damaged workbook.
    if (!parts.insert(part).second || s.byName.count(FoldSheetName(e.name)))
      throw OfficeError("damaged package part: workbook");
    auto ws = Worksheet::Parse(s.pkg.Part(part), &s.strings, &s.styles, &s);
    ws->name_ = e.name;
    ws->partName_ = part;
    ws->relId_ = e.relId;
    ws->sheetId_ = e.sheetId;
    ws->state_ = e.state;
    s.maxSheetId = std::max(s.maxSheetId, e.sheetId);
    s.byName.emplace(FoldSheetName(e.name), ws.get());
    s.sheets.push_back(std::move(ws));
  }
  if (s.sheets.empty()) throw OfficeError("a workbook without sheets");
  s.active = s.sheets[static_cast<std::size_t>(std::clamp<int>(s.wb.activeTab, 0, book.SheetCount() - 1))].get();
  std::vector<struct DefinedName> names = std::move(s.wb.names);
  s.wb.names.clear();
  for (struct DefinedName& n : names) {
    const bool local = n.localSheetId >= 0 && n.localSheetId < book.SheetCount();
    s.AddName(std::move(n), local ? s.sheets[static_cast<std::size_t>(n.localSheetId)].get() : nullptr);
  }
  s.Sync();
  return book;
}

int Workbook::SheetCount() const { return static_cast<int>(s_->sheets.size()); }

Worksheet& Workbook::Sheet(int index) {
  if (index < 0 || index >= SheetCount()) throw OfficeError(plat::Format("no sheet %d", index + 1));
  return *s_->sheets[static_cast<std::size_t>(index)];
}

const Worksheet& Workbook::Sheet(int index) const { return const_cast<Workbook*>(this)->Sheet(index); }

Worksheet* Workbook::FindSheet(std::string_view name) {
  auto it = s_->byName.find(FoldSheetName(name));
  return it == s_->byName.end() ? nullptr : it->second;
}

Worksheet& Workbook::SheetNamed(std::string_view name) {
  if (Worksheet* ws = FindSheet(name)) return *ws;
  throw OfficeError("the workbook has no sheet named " + std::string(name));
}

int Workbook::IndexOf(const Worksheet& sheet) const {
  const int i = s_->PositionOf(sheet);
  if (i < 0) throw OfficeError("the sheet is not in this workbook");
  return i;
}

Worksheet* Workbook::Next(const Worksheet& sheet) {
  const int i = IndexOf(sheet) + 1;
  return i < SheetCount() ? s_->sheets[static_cast<std::size_t>(i)].get() : nullptr;
}

Worksheet& Workbook::CopySheet(const Worksheet& source, const Worksheet& after) {
  State& s = *s_;
  IndexOf(source);
  const int at = IndexOf(after) + 1;

  // "Name (2)", kept within the 31 characters a name may have: the lowest number free.
  int& number = s.copyNumber.try_emplace(FoldSheetName(source.Name()), 2).first->second;
  std::string name;
  for (;; ++number) {
    const std::string suffix = " (" + std::to_string(number) + ")";
    std::string base = source.Name();
    while (!SheetNameProblem(base + suffix).empty() && !base.empty()) {
      base.pop_back();
      while (!base.empty() && (static_cast<unsigned char>(base.back()) & 0xC0) == 0x80) base.pop_back();
      if (!base.empty() && static_cast<unsigned char>(base.back()) >= 0xC0) base.pop_back();
    }
    name = base + suffix;
    if (!s.byName.count(FoldSheetName(name))) break;
  }
  ++number;

  auto ws = source.Clone();
  ws->name_ = name;
  ws->partName_ = FreePartName(s.pkg, source.partName_, &s.partNumber);
  // Reserve the part name at once so that parts copied with it cannot take it.
  s.pkg.SetPart(ws->partName_, std::string(), kWorksheetType);
  ws->sheetId_ = ++s.maxSheetId;
  ws->state_.clear();
  ws->SetTabSelected(false);
  s.CopyRels(source.partName_, ws->partName_);
  ws->relId_ = s.rels.Add(kWorksheetRel, TargetFrom(s.mainPart, ws->partName_));

  // The source's own names are copied for the copy (sheet-local names follow
  // their sheet's position when the workbook is written).
  Worksheet& result = *ws;
  if (auto local = s.localNames.find(&source); local != s.localNames.end()) {
    const std::vector<std::size_t> own = local->second;
    for (std::size_t i : own) {
      struct DefinedName copy = s.wb.names[i];
      copy.formula = RenameSheetInFormula(copy.formula, source.Name(), name);
      s.AddName(std::move(copy), &result);
    }
  }
  s.byName.emplace(FoldSheetName(name), &result);
  s.sheets.insert(s.sheets.begin() + at, std::move(ws));
  s.Inserted(static_cast<std::size_t>(at));
  return result;
}

void Workbook::Rename(Worksheet& sheet, std::string_view name) {
  State& s = *s_;
  IndexOf(sheet);
  if (std::string problem = SheetNameProblem(name); !problem.empty()) throw OfficeError(problem);
  Worksheet* other = FindSheet(name);
  if (other && other != &sheet) throw OfficeError("another sheet is named " + std::string(name));
  const std::string from = FoldSheetName(sheet.Name()), to = FoldSheetName(name);
  if (auto refs = s.nameRefs.find(from); refs != s.nameRefs.end()) {
    std::vector<std::size_t> ids = std::move(refs->second);
    s.nameRefs.erase(refs);
    for (std::size_t i : ids) s.wb.names[i].formula = RenameSheetInFormula(s.wb.names[i].formula, sheet.Name(), name);
    std::vector<std::size_t>& now = s.nameRefs[to];
    now.insert(now.end(), ids.begin(), ids.end());
  }
  s.byName.erase(from);
  s.byName.emplace(to, &sheet);
  s.copyNumber.clear();  // a name may have become free
  sheet.name_ = std::string(name);
}

void Workbook::Activate(const Worksheet& sheet) {
  IndexOf(sheet);
  for (const auto& ws : s_->sheets) ws->SetTabSelected(ws.get() == &sheet);
  s_->active = &sheet;
}

Worksheet& Workbook::ActiveSheet() { return Sheet(s_->active ? s_->PositionOf(*s_->active) : 0); }

std::string Workbook::DefinedName(std::string_view name, const Worksheet* scope) const {
  if (scope) IndexOf(*scope);
  const State& s = *s_;
  for (std::size_t i = 0; i < s.wb.names.size(); ++i) {
    const struct DefinedName& n = s.wb.names[i];
    const bool inScope = scope ? s.nameScope[i] == scope : !s.nameScope[i] && n.localSheetId < 0;
    if (inScope && SameSheetName(n.name, name)) return n.formula;
  }
  return {};
}

std::string Workbook::ToBytes(bool asTemplate) const {
  s_->Sync();
  const State& s = *s_;
  // The package as opened and copied into; the sheets' parts are written from
  // their cells one at a time while the archive is made.
  Package out = s.pkg;
  Relationships rels = s.rels;
  const std::string folder = FolderOf(s.mainPart);

  std::size_t refs = 0;
  Package::PartMakers sheets;
  for (const auto& ws : s.sheets) {
    refs += ws->StringRefs();
    out.SetOverride(ws->partName_, kWorksheetType);
    sheets.emplace(ws->partName_, [sheet = ws.get()] { return sheet->ToXml(); });
  }

  std::string stringsPart = s.stringsPart;
  if (stringsPart.empty() && s.strings.Count() > 0) {
    stringsPart = FreePartName(out, folder + "sharedStrings.xml");
    rels.Add(kSharedStringsRel, TargetFrom(s.mainPart, stringsPart));
  }
  if (!stringsPart.empty()) out.SetPart(stringsPart, s.strings.ToXml(refs), kSharedStringsType);

  std::string stylesPart = s.stylesPart;
  if (stylesPart.empty()) {
    stylesPart = FreePartName(out, folder + "styles.xml");
    rels.Add(kStylesRel, TargetFrom(s.mainPart, stylesPart));
  }
  out.SetPart(stylesPart, s.styles.ToXml(), kStylesType);

  // The calculation chain names formula cells by position; the program rebuilds it.
  if (const Relationship* r = rels.ByType("/calcChain")) {
    out.RemovePart(Package::ResolveTarget(s.mainPart, r->target));
    rels.Remove(std::string(r->id));
  }
  out.SetPart(s.mainPart, s.wb.ToXml(), asTemplate ? kTemplateMainType : kSheetMainType);
  out.SetRels(s.mainPart, rels);

  // The sheet titles of the document properties would no longer match.
  const Relationships packageRels = out.Rels("");
  if (const Relationship* r = packageRels.ByType("/extended-properties")) {
    const std::string app = Package::ResolveTarget("", r->target);
    pugi::xml_document doc;
    if (out.Has(app) && doc.load_string(out.Part(app).c_str())) {
      pugi::xml_node root = doc.document_element();
      for (const char* name : {"HeadingPairs", "TitlesOfParts"})
        if (pugi::xml_node n = Child(root, name)) root.remove_child(n);
      std::ostringstream text;
      text << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
      root.print(text, "", pugi::format_raw);
      out.SetPart(app, text.str());
    }
  }
  // Sheets are large and repetitive: the fastest deflate costs little in size.
  return out.ToBytes(1, sheets);
}

void Workbook::Save(const std::string& path) const {
  const bool asTemplate = path.size() >= 5 && plat::EqualsNoCase(std::string_view(path).substr(path.size() - 5), ".xltx");
  SaveMadeBytes(path, [&] { return ToBytes(asTemplate); });
}

}  // namespace office::xlsx
