# The cases of wiring/wiring_cases.cpp, one a line:
# number | what the binding gets wrong | what the diagnostic must name
# Case 0 is wiring that fits and must compile, so that the other cases fail
# for their own binding and for nothing else.
set(wiring_cases
    "0|nothing: every kind of binding that fits|"
    "1|a name the layout lacks|TheLayoutHasNoComponentOfThisName"
    "2|a label's change|ThisKindOfComponentRaisesNoSuchEvent"
    "3|a group box's click|ThisKindOfComponentRaisesNoSuchEvent"
    "4|a form's close query on a list|ThisKindOfComponentRaisesNoSuchEvent"
    "5|a close handler for the close query|TheHandlerDoesNotTakeThisEventsArguments"
    "6|a method that handles no event|TEventBinding"
    "7|a click on a label without a cursor of its own|ThisLabelTakesNoClicksWithoutACursorOfItsOwn"
    "8|one component's event bound twice|ThisComponentsEventIsBoundTwice")
