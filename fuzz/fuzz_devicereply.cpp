// The device finder's XML replies: one datagram read into a device and its row.

#include "discovery/devicereply.h"
#include "fuzz/fuzztarget.h"
#include "sim/simdiscovery.h"
#include "sim/siminstrument.h"

namespace {

void Run(const QByteArray& input)
{
    const TZelmarkDevice device = ParseDeviceReply(input, input.size(), QHostAddress(QHostAddress::LocalHost));
    (void)device.Cells();
    (void)device.TcpPortNumber();
    (void)DeviceWebPage(device);
}

// The simulated instrument's reply, with and without a TCP port.
std::vector<QByteArray> Seeds()
{
    SimInstrument sim;
    return {SimDiscovery(sim, 0).Reply(), SimDiscovery(sim, 4001).Reply()};
}

} // namespace

N7_FUZZ_TARGET(devicereply, Run, Seeds)
