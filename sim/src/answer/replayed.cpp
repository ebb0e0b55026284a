/* The replay's responder: each request to the recording in the model's
 * place (replay/replay.h), through the same rules as the model's answers;
 * a driver request that the driver cannot take apart, and a request of
 * another control type, as recorded with no rule applied. */
#include "answer/responder.h"
#include "driver/driver.h"
#include "extension/extension.h"
#include "replay/replay.h"

namespace zymsim {

namespace {

class Replayed : public Responder {
  public:
    /* The recording's lists where it holds them, else the scenario's. */
    std::vector<DeviceNodeSpec> DeviceNodes(const Surroundings &surroundings) const override
    {
        std::vector<DeviceNodeSpec> nodes;
        return ReplayedDeviceNodes(&nodes) ? nodes : ModelResponder().DeviceNodes(surroundings);
    }
    std::vector<NetworkAdapterSpec> NetworkAdapters(const Surroundings &surroundings) const override
    {
        std::vector<NetworkAdapterSpec> adapters;
        return ReplayedNetworkAdapters(&adapters) ? adapters
                                                  : ModelResponder().NetworkAdapters(surroundings);
    }

  protected:
    uint32_t AnswerDriver(Driver &driver, const Bytes &request, uint8_t *out, DWORD outSize,
                          DWORD *bytesReturned) const override
    {
        DWORD type = wlan_ihv_control_type_driver;
        DriverRequest decoded;
        if (!DecodeDriverRequest(request, outSize, decoded))
            return AnswerOther(type, request, out, outSize, bytesReturned);
        RuleRequest rule = DriverRuleRequest(decoded);
        uint32_t result;
        if (AnswerDriverByRule(driver, decoded, rule, out, outSize, bytesReturned, &result)) {
            PassOverInReplay(type, request);
            return result;
        }
        return AnswerDriverAsRecorded(driver, decoded, rule, TakeRecordedAnswer(type, request), out,
                                      outSize, bytesReturned);
    }
    uint32_t AnswerService(Driver &driver, const Bytes &request, uint8_t *out, DWORD outSize,
                           DWORD *bytesReturned) const override
    {
        DWORD type = wlan_ihv_control_type_service;
        uint32_t result;
        if (AnswerServiceByRule(driver.rules, out, outSize, bytesReturned, &result)) {
            PassOverInReplay(type, request);
            return result;
        }
        return AnswerServiceAsRecorded(driver.surroundings, driver.rules, request,
                                       TakeRecordedAnswer(type, request), out, outSize,
                                       bytesReturned);
    }
    uint32_t AnswerOther(DWORD type, const Bytes &request, uint8_t *out, DWORD outSize,
                         DWORD *bytesReturned) const override
    {
        return WriteRecorded(TakeRecordedAnswer(type, request), out, outSize, bytesReturned);
    }
};

}  // namespace

const Responder &ReplayResponder()
{
    static const Replayed replayed;
    return replayed;
}

}  // namespace zymsim
