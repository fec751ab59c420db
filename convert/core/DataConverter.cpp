#include "DataConverter.h"

#include <exception>
#include <filesystem>

#include "HTFile.h"
#include "InstrumentFileReader.h"
#include "fs/Paths.h"
#include "notify/Messages.h"
#include "notify/UserError.h"
#include "text/CFormat.h"
#include "text/TextFile.h"

void CDataConverter::SetSourceFile(const std::string& path) {
  m_SourcePath = path;
  // A dot in a folder's name is no extension: the files stay beside the source.
  m_BasePath = GetPathWithoutExt(path);
  m_Status = kConverted;
  m_Messages.clear();
}

std::int32_t CDataConverter::ConvertToHtd() {
  CHTFile file;
  CInstrumentFileReader reader;
  reader.m_Path = m_SourcePath;
  reader.m_Kind = CInstrumentFileReader::kKindQvz;
  reader.m_BcdDates = true;
  reader.SetTarget(&file);
  try {
    reader.Import();
  } catch (const plat::UserError& e) {
    // The reader's failures are kept with this conversion's messages, after
    // the file they are about where they do not name it.
    for (const plat::UserMessage& m : e.Messages())
      m_Messages.push_back(m.text.find(m_SourcePath) != std::string::npos ? m.text : m_SourcePath + ": " + m.text);
    return m_Status = kQvzUnreadable;
  }
  file.m_WriteVersion = 2;
  const std::string target = m_BasePath + ".HTD";
  const auto notStored = [&](const std::string& cause) {
    m_Messages.push_back(plat::FailureText("打开保存文件失败!", target, cause));
    return m_Status = kFileNotOpened;
  };
  // A source that is itself named .HTD is never written over.
  std::error_code ec;
  if (std::filesystem::equivalent(plat::ToNativePath(target), plat::ToNativePath(m_SourcePath), ec))
    return notStored("the source itself");
  try {
    file.Store(target);
  } catch (const std::exception& e) {
    return notStored(plat::CauseOf(e));
  }
  return m_Status;
}

std::int32_t CDataConverter::Convert() {
  if (m_SourceKind == kSourceQvz && ConvertToHtd() > kConverted) return m_Status;
  const std::string dataPath = m_SourceKind == kSourceQvz ? m_BasePath + ".HTD" : m_SourcePath;
  CHTFile file;
  try {
    file.Load(dataPath);
  } catch (const DataFormatError& e) {
    m_Messages.push_back(e.what());  // the format message, the file and the cause
    return m_Status = kNotDataFile;
  } catch (const plat::ArchiveError& e) {
    // the file and the cause: missing, no regular file (a FIFO is not waited on), unreadable
    m_Messages.push_back(plat::Format("打开待转换文件%s失败!", dataPath.c_str()) + "\n" + e.Cause());
    return m_Status = kFileNotOpened;
  }
  plat::TextFileWriter out;
  file.ExportText(out, m_Target == 0 ? 2 : 3);
  const std::string textPath = m_BasePath + ".txt";
  try {
    out.Save(textPath);
  } catch (const std::exception& e) {
    m_Messages.push_back(plat::FailureText("写文本文件失败！", textPath, plat::CauseOf(e)));
    return m_Status = kTextNotWritten;
  }
  return m_Status;
}

ConversionRun ConvertFiles(const std::vector<std::string>& paths, std::int32_t sourceKind, std::int32_t target,
                           const std::function<bool(int, int)>& progress) {
  ConversionRun run;
  run.files = static_cast<int>(paths.size());
  CDataConverter converter(sourceKind, target);
  for (int i = 0; i < run.files; ++i) {
    if (progress && !progress(i, run.files)) {
      run.left = run.files - i;
      break;
    }
    converter.SetSourceFile(paths[i]);
    if (converter.Convert() > CDataConverter::kConverted) ++run.failed;
    run.messages.insert(run.messages.end(), converter.m_Messages.begin(), converter.m_Messages.end());
  }
  return run;
}

std::string ConversionSummary(const ConversionRun& run) {
  if (run.left > 0) {
    const int converted = run.files - run.left - run.failed;
    const std::string failed = run.failed > 0 ? plat::Format("有%d个文件转换失败，", run.failed) : std::string();
    return plat::Format("转换已停止：共选择%d个文件，成功转换%d个文件，", run.files, converted) + failed +
           plat::Format("有%d个文件未转换!", run.left);
  }
  if (run.failed == 0) return plat::Format("成功转换%d个文件!", run.files);
  return plat::Format("共选择%d个文件，有%d个文件转换失败!", run.files, run.failed);
}
