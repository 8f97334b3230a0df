/*
 * Button bindings are tested from being written to being run: a list of target, component, method
 * and argument goes in through set_field, and ui().click runs it. UiProbe logs the calls it
 * receives in order, so comparing its calls vector shows which bindings ran, with what argument
 * and in what order. A binding is checked at two moments: its form and target path when it is set,
 * its method, argument type and component when it is clicked. Both set_field and click return an
 * empty string on success.
 */
#include "UiFixture.h"

namespace kb::ui_test {
namespace {

using BindingTest = UiTest;

TEST_F(BindingTest, RunsBindingsInOrderWithTheirArguments) {
  GameObject* root = canvas();
  GameObject* target = eng().create_object("Target");
  auto* probe = target->add_component<UiProbe>();
  GameObject* panel = eng().create_object("Panel", root);
  Button* b = button("B", root, 0, 0);
  // Five of the six bindings should show up in probe->calls in list order. SetActive goes to the
  // panel's GameObject instead, so the probe never sees it and the panel's own flag is checked.
  std::vector<Value> list{
      binding("Target", "UiProbe", "TakeInt", Value(7)),
      binding("Target", "UiProbe", "TakeFloat", Value(0.5)),
      binding("Target", "UiProbe", "TakeString", Value("pause")),
      binding("Target", "UiProbe", "TakeBool", Value(true)),
      binding("Canvas/Panel", "GameObject", "SetActive", Value(false)),
      binding("Target", "UiProbe", "Ping"),
  };
  ASSERT_EQ(set_field(*b, "on_click", Value(list)), "");
  frame();
  ASSERT_EQ(ui().click(b->game_object()), "");
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"int 7", "float 0.500000", "string pause",
                                                    "bool true", "Ping"}));
  EXPECT_FALSE(panel->active_self());
  EXPECT_TRUE(errors().empty());

  // The described form reads back as written, the target as a path.
  Value back = get_field(*b, "on_click");
  // Entry 4 is the SetActive binding and entry 5 the Ping without an argument, which reads back as
  // null.
  ASSERT_TRUE(back.is_array());
  ASSERT_EQ(back.as_array().size(), list.size());
  EXPECT_EQ(*back.as_array()[4].get("target"), Value("Canvas/Panel"));
  EXPECT_EQ(*back.as_array()[4].get("arg"), Value(false));
  EXPECT_TRUE(back.as_array()[5].get("arg")->is_null());
}

TEST_F(BindingTest, BadBindingsAreLoggedAndTheRestStillRun) {
  GameObject* root = canvas();
  GameObject* target = eng().create_object("Target");
  auto* probe = target->add_component<UiProbe>();
  GameObject* gone = eng().create_object("Gone");
  Button* b = button("B", root, 0, 0);
  // All seven are accepted here because their form is right and their targets exist at this
  // moment; the first six can only fail once clicked.
  ASSERT_EQ(set_field(*b, "on_click",
                      Value(std::vector<Value>{
                          binding("Target", "UiProbe", "NoSuchMethod"),
                          binding("Target", "UiProbe", "TakeInt", Value("not a number")),
                          binding("Target", "Button", "click"),          // no Button there
                          binding("Target", "Nonsense", "Ping"),         // no such type
                          binding("Target", "GameObject", "SetActive"),  // no argument
                          binding("Gone", "UiProbe", "Ping"),            // destroyed below
                          binding("Target", "UiProbe", "Ping"),
                      })),
            "");
  // Destroyed after the binding resolved its target, so the click meets a dead reference rather
  // than an unknown path.
  eng().destroy(gone);
  frame();
  ASSERT_EQ(ui().click(b->game_object()), "");
  EXPECT_EQ(probe->calls, std::vector<std::string>{"Ping"});
  auto errs = errors();
  // One error for each failing binding, and the click itself still reports success.
  ASSERT_EQ(errs.size(), 6u);
  EXPECT_NE(errs[0].find("NoSuchMethod"), std::string::npos) << errs[0];
  // SetActive without an argument must not fall back to false and hide the target.
  EXPECT_TRUE(target->active_self());
}

TEST_F(BindingTest, MalformedBindingsAreRefusedWhenSet) {
  GameObject* root = canvas();
  Button* b = button("B", root, 0, 0);
  // In order: not an object at all, a path that finds nothing, a target that is no path, a missing
  // method, and an unknown key "args" where "arg" is the accepted one.
  const Value bad[] = {
      Value("Target"),
      Value::object({{"target", Value("Nowhere")},
                     {"component", Value("UiProbe")},
                     {"method", Value("Ping")}}),
      Value::object({{"target", Value::object({})},
                     {"component", Value("UiProbe")},
                     {"method", Value("Ping")}}),
      Value::object({{"component", Value("UiProbe")}}),
      Value::object(
          {{"component", Value("UiProbe")}, {"method", Value("Ping")}, {"args", Value(1)}}),
  };
  // Each goes in alone, so one refusal cannot hide another entry being accepted.
  for (const Value& v : bad) EXPECT_NE(set_field(*b, "on_click", Value(std::vector<Value>{v})), "");
  EXPECT_TRUE(b->on_click.empty());
}

TEST_F(BindingTest, TemplateCopyBindsIntoTheCopy) {
  GameObject* root = canvas();
  GameObject* outside = eng().create_object("Outside");
  auto* outside_probe = outside->add_component<UiProbe>();
  GameObject* tmpl = eng().create_object("Row", root);
  auto* tmpl_probe = tmpl->add_component<UiProbe>();
  GameObject* mark = eng().create_object("Mark", tmpl);
  Button* b = button("Btn", tmpl, 0, 0);
  // Two targets lie inside Row and one outside it; only the first two may be redirected when Row
  // is copied.
  ASSERT_EQ(set_field(*b, "on_click",
                      Value(std::vector<Value>{
                          binding("Canvas/Row", "UiProbe", "TakeInt", Value(3)),
                          binding("Canvas/Row/Mark", "GameObject", "SetActive", Value(false)),
                          binding("Outside", "UiProbe", "Ping"),
                      })),
            "");
  GameObject* copy = eng().instantiate(*tmpl, root);
  tmpl->set_active(false);  // only the copy is on screen
  frame();
  ASSERT_NE(copy, nullptr);
  GameObject* copy_btn = copy->find_child("Btn");
  ASSERT_NE(copy_btn, nullptr);
  EXPECT_EQ(ui().click(*copy_btn), "");
  EXPECT_EQ(copy->get_component<UiProbe>()->calls, std::vector<std::string>{"int 3"});
  EXPECT_TRUE(tmpl_probe->calls.empty());
  EXPECT_FALSE(copy->find_child("Mark")->active_self());
  // active_self reads the object's own flag, so hiding the template above does not disturb this
  // check.
  EXPECT_TRUE(mark->active_self());
  // A target outside the copied subtree stays where it was.
  EXPECT_EQ(outside_probe->calls, std::vector<std::string>{"Ping"});
}

}  // namespace
}  // namespace kb::ui_test
