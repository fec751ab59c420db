#include "PrintSetInfo.h"

#include <cstring>
#include <fstream>

#include "archive/RecordFile.h"
#include "fs/Paths.h"
#include "text/GbkText.h"

using plat::G;
using plat::SetField;

const char* const kProjectItemNames[kProjectItemCount] = {
    "工程名称", "工程地址", "设计单位", "施工单位", "建设单位", "监理单位", "检测单位", "检测资质", "委托单位",
    "委托日期", "计算日期", "报告编号", "检测依据", "修正系数", "修正方式", "委托编号", "检验编号"};

const char* const kComponentItemNames[kComponentItemCount] = {
    "构件名称", "混凝土",   "平均碳化", "设计强度", "浇注日期", "测试日期", "测区数",   "测试角度", "测试面型",
    "测面情况", "仪器型号", "仪器编号", "检定证号", "检测人员", "上岗证号", "环境温度", "相对湿度", "率定值"};

namespace {
void DefaultFont(FontRecord& f) {
  f.m_Height = 18;
  SetField(f.m_FaceName, G("宋体"));
}
}  // namespace

PrintSetInfo::PrintSetInfo() {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  m_MarginTop = m_MarginBottom = m_MarginLeft = m_MarginRight = 5;
  m_RowHeight = 8;
  m_Spare1 = 3;
  m_Gutter = 15;
  m_PaperWidth = 210;
  m_PaperHeight = 297;
  SetField(m_BodyFace, G("宋体"));
  m_BodySize = 16;
  m_PrintSummary = 1;
  m_PrintRecord = 1;
  m_PrintPageNo = 1;
  m_FirstPageNo = 1;
  m_PrintHeader = 1;
  m_HeaderHeight = 8;
  SetField(m_HeaderText, G("工程名称：             检测单位："));
  m_PrintFooter = 1;
  m_FooterHeight = 8;
  SetField(m_FooterText, G("检测:          审核:          计算:          日期:"));
  SetField(m_HeaderFooterFace, G("宋体"));
  m_HeaderFooterSize = 16;
  for (int i = 0; i < kProjectItemCount; ++i) SetField(m_ProjectItems[i], 20, G(kProjectItemNames[i]));
  for (int i = 0; i < kComponentItemCount; ++i) SetField(m_ComponentItems[i], 20, G(kComponentItemNames[i]));
  SetField(m_TableHeaderFace, G("宋体"));
  m_TableHeaderSize = 16;
  DefaultFont(m_TableHeaderFont);
  DefaultFont(m_BodyFont);
  DefaultFont(m_HeaderFooterFont);
  m_PrintAge = 1;
  m_PrintEstimate = 1;
}

bool LoadPrintSet(const std::string& path, PrintSetInfo& record) { return plat::ReadRecordFile(path, record); }

bool StorePrintSet(const std::string& path, const PrintSetInfo& record) { return plat::WriteRecordFile(path, record); }
