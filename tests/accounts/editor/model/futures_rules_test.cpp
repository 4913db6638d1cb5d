#include "qb/FuturesRules.h"

#include <gtest/gtest.h>

using namespace qb::futures;

namespace {
const Product A{"A", "SPEC"}, B{"B", "SPEC"}, C{"C", "SPEC"};

QList<ProductRow> rows(std::initializer_list<std::pair<Product, bool>> list) {
    QList<ProductRow> out;
    for (const auto& [p, checked] : list)
        out.append({p, checked});
    return out;
}
} // namespace

TEST(FuturesProducts, InsertsCheckedNotStoredAndDeletesStoredUnchecked) {
    // A, B, C listed, A stored, A and C checked: C inserted, nothing deleted.
    ProductChanges one = DiffProducts(rows({{A, true}, {B, false}, {C, true}}), {A});
    EXPECT_EQ(one.inserts, (QList<Product>{C}));
    EXPECT_TRUE(one.deletes.isEmpty());

    // A and B stored, only A checked: B deleted, C left alone.
    ProductChanges two = DiffProducts(rows({{A, true}, {B, false}, {C, false}}), {A, B});
    EXPECT_TRUE(two.inserts.isEmpty());
    EXPECT_EQ(two.deletes, (QList<Product>{B}));
}

TEST(FuturesProducts, RowOrderDoesNotMatter) {
    // The stored rows come in another order than the list: a walk in step
    // would insert A again and miss the deletion of B.
    ProductChanges changes = DiffProducts(rows({{A, true}, {B, false}, {C, true}}), {C, B, A});
    EXPECT_TRUE(changes.inserts.isEmpty());
    EXPECT_EQ(changes.deletes, (QList<Product>{B}));

    EXPECT_EQ(StoredChecks({A, B, C}, {C, A}), (QList<bool>{true, false, true}));
}

TEST(FuturesProducts, SymbolAndTypeTogetherIdentifyAProduct) {
    const Product esSpeculation{"ES", "SPEC"}, esHedge{"ES", "HEDGE"};
    ProductChanges changes =
        DiffProducts(rows({{esSpeculation, false}, {esHedge, true}}), {esSpeculation});
    EXPECT_EQ(changes.inserts, (QList<Product>{esHedge}));
    EXPECT_EQ(changes.deletes, (QList<Product>{esSpeculation}));
    // Blanks do not count, letter case does.
    EXPECT_EQ(StoredChecks({{" ES ", "SPEC "}, {"es", "SPEC"}}, {esSpeculation}),
              (QList<bool>{true, false}));
}

TEST(FuturesProducts, StoredProductsTheListDoesNotShowStay) {
    ProductChanges changes = DiffProducts(rows({{A, false}}), {A, {"GC", "HEDGE"}});
    EXPECT_EQ(changes.deletes, (QList<Product>{A}));
    EXPECT_TRUE(changes.inserts.isEmpty());
}

TEST(FuturesKeys, FiltersPerBox) {
    struct Case {
        Box box;
        QString accepted;
        QString refused;
    };
    const Case cases[] = {
        {Box::Account, "09AZaz-\b", "_. +"},
        {Box::BuyingPower, "09.\b", "-a,"},
        {Box::Multiple, "09.\b", "-a,"},
        {Box::Delta, "09.-\b", "a,+"},
    };
    for (const Case& c : cases) {
        for (QChar k : c.accepted)
            EXPECT_TRUE(KeyAccepted(c.box, k)) << int(c.box) << " " << int(k.unicode());
        for (QChar k : c.refused)
            EXPECT_FALSE(KeyAccepted(c.box, k)) << int(c.box) << " " << int(k.unicode());
    }
    EXPECT_TRUE(RefusedKeyMarks(Box::BuyingPower));
    EXPECT_FALSE(RefusedKeyMarks(Box::Account));
    EXPECT_FALSE(RefusedKeyMarks(Box::Delta));
}

TEST(FuturesNumbers, ShortestForm) {
    EXPECT_EQ(ShortestDecimal(25000), "25000");
    EXPECT_EQ(ShortestDecimal(0.1), "0.1");
    EXPECT_EQ(ShortestDecimal(-2.25), "-2.25");
    EXPECT_EQ(ShortestDecimal(-0.0), "0");
}
