/*
 * Describes the hired worker to the engine's type registry: its job enum, two designer enums and
 * the component with its settings and running state. The references to agent, animator, carried
 * stack and pod pool are what the worker needs from data, while station lists and job fields are
 * its own working state. The update loop and the job routines share that state, so it is shown
 * here rather than meant for tuning.
 */
#include "game/store/employees/EmployeeRegistration.h"

#include <engine/TypeRegistry.h>
#include <engine/animation/Animator.h>
#include <engine/navigation/NavMeshAgent.h>

#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/employees/Employee.h"
#include "game/store/factories/Factory.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/trees/PickableTreeSpawner.h"

void RegisterEmployeeTypes(engine::TypeRegistry& r) {
  // SearchJob tries factories before trees and gives NONE when neither has work. NONE is also what
  // makes Update search again, so a job routine has to set it back when it ends, together with its
  // own flag (droppingFactoryItem or collectingSeed); while that flag is on, Update starts no
  // second routine for the job.
  r.Enum<JobTypes>("JobTypes",
                   {{"NONE", JobTypes::NONE},
                    {"TREE", JobTypes::TREE},
                    {"MARKETSHELF", JobTypes::MARKETSHELF},
                    {"FACTORY", JobTypes::FACTORY}},
                   "An employee's current job; NONE while it searches.");
  // EmployeeState::WAIT names the enum here, while &Employee::EmployeeState below names the member
  // that shares its name; DeliveryState works the same way.
  r.Enum<EmployeeState>("EmployeeState",
                        {{"WAIT", EmployeeState::WAIT},
                         {"COLLECT", EmployeeState::COLLECT},
                         {"DELIVER", EmployeeState::DELIVER}},
                        "A note on an employee for the designer; nothing reads it.");
  r.Enum<DeliveryState>(
      "DeliveryState",
      {{"MARKETSHELF", DeliveryState::MARKETSHELF}, {"FACTORY", DeliveryState::FACTORY}},
      "A note on an employee for the designer; nothing reads it.");
  // The station lists, the current job and its flags are filled while playing; a value stored
  // in data is replaced at the first frame.
  r.Component<Employee>("Employee")
      .Doc(
          "A hired worker: carries products from factories to their shelves and pods from the "
          "trees to the cocoa factory or the pod shelf, by itself.")
      .Field("EmployeeState", &Employee::EmployeeState)
      .Doc("A note for the designer; nothing reads it.")
      .Field("DeliveryState", &Employee::DeliveryState)
      .Doc("A note for the designer; nothing reads it.")
      .Field("treeObjects", &Employee::treeObjects)
      .Doc("The open trees, found at the first frame and again whenever a zone opens.")
      .Field("marketShelves", &Employee::marketShelves)
      .Doc(
          "The open shelves, found at the first frame and again whenever a zone opens; the first "
          "one is the pod shelf.")
      .Field("Factories", &Employee::Factories)
      .Doc(
          "The open factories, found at the first frame and again whenever a zone opens; earlier "
          "ones are served first.")
      .Field("agent", &Employee::agent)
      .Doc("The path-finding agent it walks with; its speed is the template's walking speed.")
      .Field("animator", &Employee::animator)
      .Doc("The character's animator (float \"WalkSpeed\").")
      .Field("HasFoundJob", &Employee::HasFoundJob)
      .Doc("Set whenever a job is found; nothing reads it.")
      .Field("assignedJob", &Employee::assignedJob)
      .Doc("The current job; NONE while it searches.")
      .Field("_inventoryManager", &Employee::_inventoryManager)
      .Doc("The employee's own carried stack.")
      .Field("cocaoPod", &Employee::cocaoPod)
      .Doc("The cocoa pods' pool: names the cocoa factory and the pod shelf.")
      .Field("jobAssignedTree", &Employee::jobAssignedTree)
      .Doc("The tree of the current tree job.")
      .Field("jobAssignedShelf", &Employee::jobAssignedShelf)
      .Doc("Kept for the designer; nothing reads it.")
      .Field("jobAssignedFactory", &Employee::jobAssignedFactory)
      .Doc("The factory of the current factory job.")
      .Field("deliverDestination", &Employee::deliverDestination)
      .Doc("Kept for the designer; nothing reads it.")
      .Field("chocolateFactory", &Employee::chocolateFactory)
      .Doc(
          "Where pods of tree jobs go: the last open factory, in list order, that takes cocoa "
          "pods.")
      .Field("collectingSeed", &Employee::collectingSeed)
      .Doc("A tree job is under way.")
      .Field("droppingSeeds", &Employee::droppingSeeds)
      .Doc("Kept for the designer; nothing reads it.")
      .Field("droppingFactoryItem", &Employee::droppingFactoryItem)
      .Doc("A factory job is under way.");
}
