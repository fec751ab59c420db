/*
 * Joins the files of a list into one new data file. OnChooseFiles collects the paths; OnMergeFiles
 * reads each of them once as a test, asks for the output name and calls MergeDataFiles, which
 * reads them again and builds the result in memory. Both passes load through LoadOrReport, so an
 * unreadable file is reported in the same way. The output is written by a single Store at the very
 * end, so a refusal before that point writes nothing.
 */
#include "MergeFileDlg.h"

#include <climits>

#include "HTFile.h"
#include "Resource.h"
#include "fs/Paths.h"

namespace {

const char kFilter[] = "数据文件 (*.HTD)|*.HTD||";

bool LoadOrReport(CHTFile& file, const std::string& path) {
  try {
    file.Load(path);
    // A format error brings its own text and is shown as it stands, while other failures are
    // wrapped with the path and the cause. The narrower handler has to stay first.
    return true;
  } catch (const DataFormatError& e) {
    plat::MessageBox(e.what(), plat::Buttons::Ok, plat::Icon::Warning);
  } catch (const std::exception& e) {
    plat::MessageBox(plat::FailureText(plat::kOpenFailedMessage, path, plat::CauseOf(e)), plat::Buttons::Ok,
                     plat::Icon::Warning);
  }
  return false;
}

}  // namespace

bool MergeDataFiles(const std::vector<std::string>& inputs, const std::string& output) {
  // Checked before anything is loaded, because storing the result over an input would replace one
  // of the sources.
  for (const auto& in : inputs)
    if (plat::SameFile(in, output)) {
      plat::MessageBox("合并结果不能保存到待合并的文件中！", plat::Buttons::Ok, plat::Icon::Warning);
      return false;
    }
  CHTFile merged;
  // Wider than the 16-bit header fields, so the sums cannot wrap before the range check: two files
  // with 20000 components each give 40000, which is above 32767 and is refused.
  long long comps = 0, areas = 0, validComps = 0, validAreas = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    CHTFile scratch;
    if (!LoadOrReport(scratch, inputs[i])) return false;
    const CommonInfo& h = scratch.m_Header;
    // The totals come from the header counts of the inputs; the components themselves are not
    // counted again.
    comps += h.m_CompCount;
    areas += h.m_AreaTotal;
    validComps += h.m_ValidCompCount;
    validAreas += h.m_ValidAreaCount;
    if (i == 0) {
      // The first file is taken over whole and supplies the header. The counts have to be read
      // before this move, which gives up the contents of scratch. Later files add only their
      // components and their counts.
      merged = std::move(scratch);
    } else {
      for (auto& c : scratch.m_Components) merged.m_Components.push_back(std::move(c));
    }
  }
  for (long long v : {comps, areas, validComps, validAreas})
    if (v > SHRT_MAX || v < SHRT_MIN) {
      plat::MessageBox("合并后的构件或测区数量超出文件的范围！", plat::Buttons::Ok, plat::Icon::Warning);
      return false;
    }
  CommonInfo& h = merged.m_Header;
  // The range check above guarantees that these casts lose nothing.
  h.m_CompCount = static_cast<std::int16_t>(comps);
  h.m_AreaTotal = static_cast<std::int16_t>(areas);
  h.m_ValidCompCount = static_cast<std::int16_t>(validComps);
  h.m_ValidAreaCount = static_cast<std::int16_t>(validAreas);
  // Sets version 3 for the output whatever versions the inputs had.
  merged.m_WriteVersion = 3;
  try {
    merged.Store(output);
  } catch (const std::exception& e) {
    plat::MessageBox(plat::FailureText(plat::kSaveFailedMessage, output, e), plat::Buttons::Ok, plat::Icon::Warning);
    return false;
  }
  return true;
}

CMergeFileDlg::CMergeFileDlg() : plat::Dialog(MergeTemplate()) {
  On(idc_merge::Choose, plat::Notify::Clicked, [this] { OnChooseFiles(); });
  On(idc_merge::Merge, plat::Notify::Clicked, [this] { OnMergeFiles(); });
}

void CMergeFileDlg::OnChooseFiles() {
  plat::FileDialogRequest r;
  r.multiSelect = true;
  r.mustExist = true;
  r.defaultExt = "HTD";
  r.filter = kFilter;
  auto files = plat::Prompts().ChooseFiles(r);
  if (!files) return;
  // A path already in the list is passed over; listed twice, its components would be merged twice.
  for (const auto& f : *files)
    if (ListFind(idc_merge::Files, f) < 0) ListAdd(idc_merge::Files, f);
}

void CMergeFileDlg::OnMergeFiles() {
  if (ListCount(idc_merge::Files) <= 1) {
    plat::MessageBox("请先选择要合并的文件", plat::Buttons::Ok, plat::Icon::Warning);
    return;
  }
  std::vector<std::string> inputs;
  for (int i = 0; i < ListCount(idc_merge::Files); ++i) inputs.push_back(ListText(idc_merge::Files, i));
  // Every input is read once before the output is asked for.
  for (const auto& in : inputs) {
    // The contents are dropped again. This pass makes sure that an unreadable input is reported
    // before the user has to pick an output name.
    CHTFile scratch;
    if (!LoadOrReport(scratch, in)) return;
  }
  plat::FileDialogRequest r;
  r.save = true;
  r.confirmOverwrite = true;
  r.defaultExt = "HTD";
  r.filter = kFilter;
  auto out = plat::Prompts().ChooseFiles(r);
  if (!out || out->empty()) return;
  // The result can be ignored because MergeDataFiles has already shown any failure.
  MergeDataFiles(inputs, out->front());
}
