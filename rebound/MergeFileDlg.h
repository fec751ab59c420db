// CMergeFileDlg: joins several rebound data files into one new file: the
// header of the first with the counts of all added up, then the components of
// every file.
#pragma once
#include <string>
#include <vector>

#include "ui/Dialog.h"

class CMergeFileDlg : public plat::Dialog {
 public:
  CMergeFileDlg();
  void OnChooseFiles();
  void OnMergeFiles();
};

// Merges `inputs` (in order) into `output`; shows the failure and returns
// false when an input cannot be read, the output is one of the inputs, the
// summed counts do not fit the file, or the output cannot be written.
bool MergeDataFiles(const std::vector<std::string>& inputs, const std::string& output);
