// The instrument's data store as an upload walks it: oldest, then one record after the other until
// the instrument says there is none, resuming after a chosen record.

#include <QDateTime>
#include <QRegularExpression>

#include "simweighingfixture.h"

namespace {

// Ends every walk; it also answers a selection beyond the newest record and any read of an empty
// store.
constexpr quint32 kUnknownError = 0x4000;

// A record is its number, date, time, gross and tare, each weight padded to 8 characters and
// followed by kg, then a count.
const QRegularExpression kRecordLayout(QStringLiteral(
    "^(\\d+),(\\d{4}/\\d\\d/\\d\\d),(\\d\\d:\\d\\d:\\d\\d),[ 0-9.-]{8},kg,GROSS,[ 0-9.-]{8},kg,TARE,\\d+,p$"));

// Asks for the oldest record and then for the next until a reply fails; the 100000 cap stops a
// walk that never ends from hanging the test.
QStringList Walk(SimInstrument& instrument)
{
    QStringList records;
    Tcommsobj reply = ::Ask(instrument, QStringLiteral("20108294:"));
    while (!reply.ErrorFlag && records.size() < 100000) {
        records << reply.DataText;
        reply = ::Ask(instrument, QStringLiteral("20108292:"));
    }
    // A walk that stops on any other error is a failure.
    EXPECT_EQ(reply.DataValue, kUnknownError) << "the walk ends on an unknown error";
    return records;
}

} // namespace

class SimDataStoreTest : public SimWeighingTest
{
protected:
    QString Execute(const char* request)
    {
        const Tcommsobj reply = Ask(QString::fromLatin1(request));
        EXPECT_FALSE(reply.ErrorFlag) << request;
        return reply.DataText;
    }
};

TEST_F(SimDataStoreTest, AWalkFromTheOldestGivesEveryRecordOnceInOrder)
{
    // The fixture's instrument holds 200 generated records.
    const QStringList records = Walk(sim);
    ASSERT_EQ(records.size(), 200);
    QDateTime previous;
    for (int i = 0; i < records.size(); ++i) {
        const QRegularExpressionMatch m = kRecordLayout.match(records.at(i));
        ASSERT_TRUE(m.hasMatch()) << records.at(i).toStdString();
        // Records are numbered from 1 without gaps.
        EXPECT_EQ(m.captured(1).toInt(), i + 1);
        const QDateTime when =
            QDateTime::fromString(m.captured(2) + u' ' + m.captured(3), QStringLiteral("yyyy/MM/dd hh:mm:ss"));
        ASSERT_TRUE(when.isValid());
        // Times must strictly increase; equal times would fail as well.
        EXPECT_TRUE(i == 0 || when > previous) << "records are stored as they were weighed";
        previous = when;
    }
    EXPECT_EQ(records.last(), Execute("20108295:")) << "the walk ends at the newest record";
    EXPECT_EQ(Ask(QStringLiteral("20108292:")).DataValue, kUnknownError) << "nothing after the newest";
}

TEST_F(SimDataStoreTest, SelectingARecordResumesTheWalkAfterIt)
{
    // Selecting record 5 answers it and places the walk so that the next step gives 6.
    EXPECT_TRUE(Execute("20108291:5").startsWith(QStringLiteral("5,")));
    EXPECT_TRUE(Execute("20108292:").startsWith(QStringLiteral("6,")));

    EXPECT_TRUE(Execute("20108291:C8").startsWith(QStringLiteral("200,"))); // hexadecimal number
    EXPECT_EQ(Ask(QStringLiteral("20108292:")).DataValue, kUnknownError);

    // Selecting 0 answers an empty text but still places the walk before record 1.
    EXPECT_EQ(Execute("20108291:0"), QString()) << "before the oldest";
    EXPECT_TRUE(Execute("20108292:").startsWith(QStringLiteral("1,")));

    // A selection beyond the newest is refused and leaves nothing to continue from.
    EXPECT_EQ(Ask(QStringLiteral("20108291:C9")).DataValue, kUnknownError) << "beyond the newest";
    EXPECT_EQ(Ask(QStringLiteral("20108292:")).DataValue, kUnknownError);

    EXPECT_EQ(Ask(QStringLiteral("20108291:XYZ")).DataValue, 0x0040u);
    EXPECT_EQ(Ask(QStringLiteral("20118294:")).DataValue, 0x0100u) << "records are read by execute only";
}

TEST_F(SimDataStoreTest, NewWeighingsFollowTheNewestAndSurviveTheStateFile)
{
    SimDataStore& store = *sim.Module<SimDataStore>();
    const QDateTime when(QDate(2025, 1, 2), QTime(10, 11, 12));
    // Appended after the 200 generated records, the new one gets number 201, with gross and tare
    // right-aligned to 8 characters.
    EXPECT_EQ(store.Append(when, QStringLiteral("1234.5"), QStringLiteral("0.0"), QStringLiteral("kg")), 201u);
    EXPECT_EQ(Execute("20108295:"), QStringLiteral("201,2025/01/02,10:11:12,  1234.5,kg,GROSS,     0.0,kg,TARE,1,p"));

    Execute("20108291:C8");
    EXPECT_TRUE(Execute("20108292:").startsWith(QStringLiteral("201,")));

    // Another seed and count: loading the state must replace these generated records with sim's.
    SimInstrument restarted(99, 5);
    restarted.LoadState(sim.SaveState());
    EXPECT_EQ(Walk(restarted), Walk(sim)) << "the same records, generated ones included";
    restarted.RestoreDefaults(true);
    EXPECT_EQ(Walk(restarted).size(), 201) << "factory settings keep the legal records";
}

TEST_F(SimDataStoreTest, TheSeedAndRecordCountFixTheContent)
{
    SimInstrument same(7, 5);
    const QStringList five = Walk(same);
    ASSERT_EQ(five.size(), 5);
    // The content depends on the seed, so a shorter store is a prefix of a longer one.
    EXPECT_EQ(five, Walk(sim).mid(0, 5)) << "a seed gives the same records whatever the count";

    SimInstrument other(8, 5);
    EXPECT_NE(Walk(other), five);

    // With no records, both oldest and newest answer the unknown error.
    SimInstrument empty(7, 0);
    EXPECT_EQ(::Ask(empty, QStringLiteral("20108294:")).DataValue, kUnknownError);
    EXPECT_EQ(::Ask(empty, QStringLiteral("20108295:")).DataValue, kUnknownError);
}
