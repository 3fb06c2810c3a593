// The item tree's base answers, operation by operation, on a tree that
// overrides nothing: empty lists, FALSE, the one "no RO" handle 0, order
// type 0, and every out argument left as the caller gave it.
#include "shopmgmt/ROItemTree.h"
#include "shopmgmt/ROItemVehicleListSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Adds nothing to CROItemTree, so each call on it runs the base's own body. That it can be created
// at all also shows that the base has no pure virtual operation left.
class PlainTree : public CROItemTree {};

// Targets for the out arguments. None of the starting values is zero or empty, so a base that
// cleared an argument, rather than leaving it alone, would show up in the comparison afterwards.
struct Outs {
    CString text = "unchanged";
    long number = 4711;
    long id = 17;
    CString name = "kept";
};

// One row of the table. The lambda adapts an operation, whatever its parameters and return type,
// to a single signature, so that one loop can run them all.
struct Case {
    const char* operation;
    // The base's answer as a number (lists: their size; void: 0).
    std::function<long(CROItemTree&, Outs&)> call;
    long expected;
};

// Brings a list's size_t count to long, the type in which the table compares its answers.
long Size(const CIdStringList& list) {
    return static_cast<long>(list.size());
}

// One row for each operation. Rows for void operations return a literal 0, so their comparison
// with expected holds by itself; where such a row passes a field of Outs, the check is that the
// field is unchanged afterwards. A new row also needs the count asserted in the test below raised.
const Case kCases[] = {
    {"GetYearList", [](CROItemTree& t, Outs&) { return Size(t.GetYearList()); }, 0},
    {"GetMakeList", [](CROItemTree& t, Outs&) { return Size(t.GetMakeList(1)); }, 0},
    {"GetModelList", [](CROItemTree& t, Outs&) { return Size(t.GetModelList(1, 2)); }, 0},
    {"GetBodyStyleList", [](CROItemTree& t, Outs&) { return Size(t.GetBodyStyleList(1, 2, 3)); },
     0},
    {"GetEngineList", [](CROItemTree& t, Outs&) { return Size(t.GetEngineList(1, 2, 3, 4)); }, 0},
    {"StartTechnicianList", [](CROItemTree& t, Outs&) { return long(t.StartTechnicianList()); }, 0},
    {"ResetRepairOrder", [](CROItemTree& t, Outs&) { return long(t.ResetRepairOrder()); }, 0},
    {"OpenTechnicianSource", [](CROItemTree& t, Outs&) { return long(t.OpenTechnicianSource()); },
     0},
    {"OpenShopSource", [](CROItemTree& t, Outs&) { return long(t.OpenShopSource()); }, 0},
    {"IsAvailable", [](CROItemTree& t, Outs&) { return long(t.IsAvailable()); }, 0},
    {"UpdateROVehicle",
     [](CROItemTree& t, Outs&) { return long(t.UpdateROVehicle(1, 2, 3, 4, 5, 6, 7, "L", "V")); },
     0},
    {"GetCustomerField",
     [](CROItemTree& t, Outs& o) {
         t.GetCustomerField("Zip Code", &o.text);
         return 0L;
     },
     0},
    {"GetVehicleField",
     [](CROItemTree& t, Outs& o) {
         t.GetVehicleField("VIN", &o.text);
         return 0L;
     },
     0},
    {"GetVehicleNumberField",
     [](CROItemTree& t, Outs& o) {
         t.GetVehicleNumberField("Year", &o.number);
         return 0L;
     },
     0},
    {"GetFirstTechnician",
     [](CROItemTree& t, Outs& o) { return long(t.GetFirstTechnician(&o.id, &o.name)); }, 0},
    {"GetNextTechnician",
     [](CROItemTree& t, Outs& o) { return long(t.GetNextTechnician(&o.id, &o.name)); }, 0},
    {"GetShopField",
     [](CROItemTree& t, Outs& o) {
         t.GetShopField("Shop Name", &o.text);
         return 0L;
     },
     0},
    {"FindTechnicianROs", [](CROItemTree& t, Outs&) { return t.FindTechnicianROs(3); }, 0},
    {"FindOpenROs", [](CROItemTree& t, Outs&) { return t.FindOpenROs(); }, 0},
    {"GetNextROId", [](CROItemTree& t, Outs&) { return t.GetNextROId(); }, 0},
    {"SelectRO", [](CROItemTree& t, Outs&) { return long(t.SelectRO(12)); }, 0},
    {"GetROField",
     [](CROItemTree& t, Outs& o) {
         t.GetROField("RO Number", &o.text);
         return 0L;
     },
     0},
    {"GetScheduledDate", [](CROItemTree& t, Outs&) { return long(t.GetScheduledDate()); }, 0},
    {"GetPromisedDate", [](CROItemTree& t, Outs&) { return long(t.GetPromisedDate()); }, 0},
    {"GetTechnicianField",
     [](CROItemTree& t, Outs& o) {
         t.GetTechnicianField("User ID", &o.text);
         return 0L;
     },
     0},
    {"GetROListField",
     [](CROItemTree& t, Outs& o) {
         t.GetROListField("RO Number", &o.text);
         return 0L;
     },
     0},
    {"SetSearchKind",
     [](CROItemTree& t, Outs&) {
         // The setters have neither a result nor an out argument, so these rows show only that the
         // base accepts the call and returns.
         t.SetSearchKind(1);
         return 0L;
     },
     0},
    {"SetSearchSort",
     [](CROItemTree& t, Outs&) {
         t.SetSearchSort(1, 1, 2, 0);
         return 0L;
     },
     0},
    {"SetSearchVehicle",
     [](CROItemTree& t, Outs&) {
         t.SetSearchVehicle("2004", "Ford", "Focus", "2.0");
         return 0L;
     },
     0},
    {"SetSearchRONumber",
     [](CROItemTree& t, Outs&) {
         t.SetSearchRONumber(1001);
         return 0L;
     },
     0},
    {"SetSearchNote",
     [](CROItemTree& t, Outs&) {
         t.SetSearchNote("brakes");
         return 0L;
     },
     0},
    {"SetSearchLicense",
     [](CROItemTree& t, Outs&) {
         t.SetSearchLicense("ABC");
         return 0L;
     },
     0},
    {"SetSearchDateRange",
     [](CROItemTree& t, Outs&) {
         t.SetSearchDateRange(1.0, 2.0);
         return 0L;
     },
     0},
    {"SetSearchId",
     [](CROItemTree& t, Outs&) {
         t.SetSearchId(5);
         return 0L;
     },
     0},
    {"SetSearchTechnician",
     [](CROItemTree& t, Outs&) {
         t.SetSearchTechnician(5);
         return 0L;
     },
     0},
    {"SetSearchStatus",
     [](CROItemTree& t, Outs&) {
         t.SetSearchStatus(2);
         return 0L;
     },
     0},
    {"SetSearchText",
     [](CROItemTree& t, Outs&) {
         t.SetSearchText("x");
         return 0L;
     },
     0},
    {"RunSearch", [](CROItemTree& t, Outs&) { return t.RunSearch(1); }, 0},
    {"GetNextSearchResult", [](CROItemTree& t, Outs&) { return t.GetNextSearchResult(); }, 0},
    {"GetOrderType", [](CROItemTree& t, Outs&) { return t.GetOrderType(); }, 0},
};

TEST(ROItemTree, EveryOperationOfATreeThatOverridesNothingGivesTheEmptyDefault) {
    // Operations 0 to 40, the destructor (5) aside.
    ASSERT_EQ(std::size(kCases), 40u);
    // One tree serves all rows, in table order. RunSearch and GetNextSearchResult therefore run
    // after the search setters and must still answer 0 with criteria given.
    PlainTree tree;
    for (const Case& c : kCases) {
        // All rows share the same expectations below, so a failure needs the operation's name to
        // tell which row it came from.
        SCOPED_TRACE(c.operation);
        // Made anew for each row, so a value changed by one operation can't fail the rows after
        // it.
        Outs outs;
        EXPECT_EQ(c.call(tree, outs), c.expected);
        EXPECT_STREQ(outs.text, "unchanged");
        EXPECT_EQ(outs.number, 4711);
        EXPECT_EQ(outs.id, 17);
        EXPECT_STREQ(outs.name, "kept");
    }
}

TEST(ROItemTree, ARoWalkOverTheBaseEndsAtOnceAndNoHandleNamesAnRO) {
    // What every caller's loop looks like: it stops on 0 or less.
    PlainTree tree;
    // Counts over both loops. The limit of 10 matters only if the base wrongly gave positive
    // handles: the walk would then end with a failed count instead of running forever.
    int steps = 0;
    for (long h = tree.FindOpenROs(); IsROHandle(h) && steps < 10; h = tree.GetNextROId())
        ++steps;
    for (long h = tree.RunSearch(1); IsROHandle(h) && steps < 10; h = tree.GetNextSearchResult())
        ++steps;
    EXPECT_EQ(steps, 0);
    // The boundary of the handle test: 0 and negative values end a walk, and 1 is the smallest
    // handle that names an RO.
    EXPECT_FALSE(IsROHandle(0));
    EXPECT_FALSE(IsROHandle(-1));
    EXPECT_TRUE(IsROHandle(1));
}

TEST(ROItemTree, DeletingThroughTheInterfaceRunsTheImplementationsDestructor) {
    // Declared before the tree, because the destructor writes to it through a reference.
    bool destroyed = false;
    class Tracked : public CROItemTree {
    public:
        explicit Tracked(bool& flag) : m_flag(flag) {}
        ~Tracked() override { m_flag = true; }

    private:
        bool& m_flag;
    };
    // The pointer's static type is the interface, so the deletion goes through CROItemTree's
    // destructor and reaches Tracked's only because that one is virtual.
    std::unique_ptr<CROItemTree> tree = std::make_unique<Tracked>(destroyed);
    // Deletes here rather than at the end of the scope, so the flag can be checked afterwards.
    tree.reset();
    EXPECT_TRUE(destroyed);
}

TEST(ROItemVehicleListSource, HandsTheCataloguesListsToTheDialogWithTheModelsSecondNumber) {
    // Below the years, each list's id is computed from the id of the level above, so a source that
    // passed the wrong argument down would return a different number. The chain from 2004 is 20041
    // for the make, 20141 for the model, 20142 for the body style and 20143 for the engine.
    class Catalogue : public CROItemTree {
    public:
        CIdStringList GetYearList() override { return {{2004, "2004", 0}, {2005, "2005", 0}}; }
        CIdStringList GetMakeList(long year) override { return {{year * 10 + 1, "Ford", 0}}; }
        // 77 is the only nonzero third value in the catalogue, so finding it in secondId shows
        // that the source carries that value over and doesn't drop it.
        CIdStringList GetModelList(long, long make) override { return {{make + 100, "Focus", 77}}; }
        CIdStringList GetBodyStyleList(long, long, long model) override {
            return {{model + 1, "Sedan", 0}};
        }
        CIdStringList GetEngineList(long, long, long, long body) override {
            return {{body + 1, "2.0L", 0}};
        }
    } catalogue;
    // Takes the catalogue's address, so the catalogue is declared first and outlives the source.
    CROItemVehicleListSource source(&catalogue);
    auto years = source.GetYears();
    // Stops the test on a wrong size, since the indexing below would otherwise read past the end.
    ASSERT_EQ(years.size(), 2u);
    EXPECT_EQ(years[1].id, 2005);
    EXPECT_STREQ(years[1].text, "2005");
    auto makes = source.GetMakes(2004);
    ASSERT_EQ(makes.size(), 1u);
    EXPECT_EQ(makes[0].id, 20041);
    auto models = source.GetModels(2004, 20041);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].id, 20141);
    EXPECT_EQ(models[0].secondId, 77);
    // Uses at(0), which throws on an empty list and so fails the test without a separate size
    // check.
    EXPECT_EQ(source.GetBodyStyles(2004, 20041, 20141).at(0).id, 20142);
    EXPECT_EQ(source.GetEngines(2004, 20041, 20141, 20142).at(0).id, 20143);

    // A source without a tree must answer with empty lists, both for the years and for a list that
    // takes parent ids.
    CROItemVehicleListSource none(nullptr);
    EXPECT_TRUE(none.GetYears().empty());
    EXPECT_TRUE(none.GetModels(1, 2).empty());
}

} // namespace
