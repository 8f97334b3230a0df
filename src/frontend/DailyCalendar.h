#pragma once
// The main menu's daily reward calendar: seven day buttons, claimed in order, one a
// calendar day. Each day button pays through MainUI.CalendarButtonClicked and then tells
// the calendar with Claimed(day); the calendar lets only the next day's button be pressed,
// and only on a later date than the last claim. After the seventh day a new week starts.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Describe.h"
#include "platform/engine/Ui.h"

class DailyCalendar : public kb::Component {
  KB_COMPONENT(DailyCalendar)
 public:
  static constexpr int kDays = 7;

  std::vector<kb::Ref<kb::Button>> days;       // day 1 first
  std::vector<kb::Ref<kb::GameObject>> ticks;  // shown on the days claimed this week
  kb::Ref<kb::GameObject> come_back;           // shown while today's day is taken

  void describe(kb::Describer& d) override;
  void on_enable() override;
  void Claimed(int dayNumber);
  // Brings the buttons and ticks in line with the stored claims and today's date.
  void refresh();

  // Today's local day number; tests replace it.
  static std::function<int32_t()> today;
  static int32_t local_day_number();
};
