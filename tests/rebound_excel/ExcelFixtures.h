// Data files for the Excel export tests, made field by field, and the
// templates of the built program folder.
#pragma once
#include <string>
#include <vector>

#include "ExcelExport.h"
#include "Fixtures.h"
#include "HTFile.h"
#include "xlsx/Workbook.h"

inline constexpr char kToday[] = "2026年12月01日";

// Component `name` with `areas` test areas: readings 30 + j + i, area carbonation
// 1.5 (odd areas -1), mean rebound 35 + j, corrections -1.5 and 0.5, converted
// strength 30 + j, pumped correction 2, final strength 31 + j; results mean 34.5,
// sd 2.25, minimum 28.4, estimate 31.2, carbonation 1.5.
CompData MakeComponent(const std::string& name, int areas);
// A file of n valid components named 构件1 .. 构件n, with `invalid` invalid ones
// (named 无效1 ...) placed before every second valid one; strength range 10 to 60 MPa.
CHTFile MakeProject(int n, int areas = 2, int invalid = 0);

// The template of a format in the built program folder.
std::string BuiltTemplate(int format);
office::xlsx::Workbook BuildWorkbook(const CHTFile& file, int format);
std::vector<std::string> SheetNames(const office::xlsx::Workbook& book);
