/* The model's responder: driver requests to the driver model, service
 * requests to the service extension. */
#include "answer/responder.h"
#include "driver/driver.h"
#include "extension/extension.h"

namespace zymsim {

namespace {

// Holds no fields, so one shared instance serves every call; whatever changes is in the driver and
// surroundings passed in.
class Model : public Responder {
  public:
    std::vector<DeviceNodeSpec> DeviceNodes(const Surroundings &surroundings) const override
    {
        // The qualifier selects the namespace's function; without it the name would find this
        // method, which would call itself without end.
        return zymsim::DeviceNodes(surroundings);
    }
    std::vector<NetworkAdapterSpec> NetworkAdapters(const Surroundings &surroundings) const override
    {
        return surroundings.networkAdapters;
    }

  protected:
    uint32_t AnswerDriver(Driver &driver, const Bytes &request, uint8_t *out, DWORD outSize,
                          DWORD *bytesReturned) const override
    {
        DriverRequest decoded;
        // A request that does not decode is refused before the rules are consulted, with the out
        // buffer and the returned count not written here.
        if (!DecodeDriverRequest(request, outSize, decoded))
            return ERROR_INVALID_PARAMETER;
        RuleRequest rule = DriverRuleRequest(decoded);
        uint32_t result;
        // A rule that answers ends the request with its own result, which is read only on true;
        // otherwise the same rule request goes on to the model.
        if (AnswerDriverByRule(driver, decoded, rule, out, outSize, bytesReturned, &result))
            return result;
        return AnswerDriverRequest(driver, decoded, rule, out, outSize, bytesReturned);
    }
    uint32_t AnswerService(Driver &driver, const Bytes &request, uint8_t *out, DWORD outSize,
                           DWORD *bytesReturned) const override
    {
        uint32_t result;
        // Rules come first here too, but they are not given the request's bytes.
        if (AnswerServiceByRule(driver.rules, out, outSize, bytesReturned, &result))
            return result;
        return AnswerServiceRequest(driver.surroundings, driver.rules, request, out, outSize,
                                    bytesReturned);
    }
    uint32_t AnswerOther(DWORD, const Bytes &, uint8_t *, DWORD, DWORD *) const override
    {
        return ERROR_INVALID_PARAMETER;
    }
};

}  // namespace

const Responder &ModelResponder()
{
    // Built at the first call and kept until exit, so the reference stays valid.
    static const Model model;
    return model;
}

}  // namespace zymsim
