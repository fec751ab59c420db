// Parses arbitrary bytes as an INI file, reads the keys a language file is
// asked for, rewrites a key and checks that the result reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ini/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  plat::IniFile ini = plat::IniFile::Parse(bytes);
  for (const char* key : {"IDD102_Title", "IDD102_1001", "MSG_1", "MSG_18", "m_Filename"})
    for (const char* section : {"String", "MSG", "activexinn"})
      if (auto v = ini.Find(section, key)) plat::GbkCutChars(*v, 999);
  ini.Set("MSG", "MSG_1", "value");
  const std::string text = ini.Text();
  const plat::IniFile again = plat::IniFile::Parse(text);
  auto v = again.Find("MSG", "MSG_1");
  if (!v || *v != "value") std::abort();
  ini.RemoveKey("String", "IDD102_Title");
  ini.RemoveSection("MSG");
  if (plat::IniFile::Parse(ini.Text()).HasSection("MSG") && !plat::IniFile::Parse(bytes).HasSection("msg")) std::abort();
  return 0;
}
