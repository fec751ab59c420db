// CReboundInputDlg: the sixteen readings and the carbonation depth of one
// test area, typed quickly: two digits move on to the next reading, and a
// button draws sixteen readings around a middle value.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "ui/Dialog.h"

class CReboundInputDlg : public plat::Dialog {
 public:
  CReboundInputDlg();

  std::int16_t m_Readings[16] = {};
  // The area's depth (-1 not measured); a changed depth text is taken as the
  // grid's depth cells take it, up to the component's deepest depth.
  float m_fCarbonation = -1;
  float m_fCarbonationLimit = 30;
  std::string m_strTitle = "第i测区回弹值与碳化深度";  // UTF-8
  int m_bAutoAdd = 0;
  int m_bCarbonation = 0;
  unsigned m_nMiddle = 40;
  // The clock the random readings are seeded from (seconds).
  std::function<std::time_t()> m_Clock = [] { return std::time(nullptr); };

  // Sixteen readings around `middle`: reading k from a generator seeded
  // with `now` + 10000 k, each value of middle - 3 .. middle + 3 equally likely.
  static void RandomReadings(unsigned middle, std::time_t now, std::int16_t out[16]);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(plat::DataExchange& dx) override;
  void OnOK() override;

 private:
  void OnReadingChanged(int index);
  void OnRandom();
  void FocusReading(int index);

  std::string m_strCarbonation;  // the text of the depth edit
  std::string m_strShownCarbonation;  // the depth as the dialog showed it
};
