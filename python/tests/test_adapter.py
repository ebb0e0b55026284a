"""Each Adapter method against the simulator: what it returns, and how a
failure below it reaches the caller."""
import pytest

import zymwlan
from zymwlan import Status, VendorIe, ZymWlanError

pytestmark = pytest.mark.zym_scenario("scenarios/peers.json")

LINKED = "02:00:5e:10:00:01"
UNLINKED = "02:00:5e:10:00:02"
UNKNOWN = "02:00:5e:10:00:09"


def raises(status, last_error=None):
    """pytest.raises for a ZymWlanError of `status` (and `last_error`)."""
    class Check:
        def __enter__(self):
            self.ctx = pytest.raises(ZymWlanError)
            self.info = self.ctx.__enter__()
            return self.info

        def __exit__(self, *exc):
            handled = self.ctx.__exit__(*exc)
            error = self.info.value
            assert (error.status, error.name) == (status, zymwlan.status_name(status)), error
            if last_error is not None:
                assert error.last_error == last_error, error
            return handled
    return Check()


def test_info(zym_sim):
    info = zym_sim.info()
    assert (info.version, info.has_p2p_device) == ("python-test 1.0", True)


def test_info_failure_carries_the_windows_error(zym_sim):
    zym_sim.sim.add_rule({"match": {"variable": "ver"}, "action": "error", "error": 31})
    with raises(Status.FAILURE, 31) as e:
        zym_sim.info()
    assert str(e.value) == "ZymWlanHandleInfo: ZymWlanFailure (1), last error 31"


def test_open_refusals(zym_sim):
    with raises(Status.UNAVAILABLE):
        zymwlan.Adapter(zym_sim.guid).open()      # the interface is open already
    with raises(Status.INVALID_PARAMETER):
        zymwlan.Adapter("not a guid").open()


def test_peers_decoded(zym_sim):
    peers = {p.address: p.facts for p in zym_sim.peers()}
    assert sorted(peers) == [LINKED, UNLINKED]
    phone, tv = peers[LINKED], peers[UNLINKED]
    assert (phone.name, phone.primary_device_type, phone.secondary_device_types) == \
        ("Phone-A", "10-0050F204-5", ("1-0050F204-1",))
    assert phone.config_methods == zymwlan.ConfigMethods.DISPLAY | zymwlan.ConfigMethods.PUSH_BUTTON
    assert phone.device_capability == zymwlan.DeviceCapability.SERVICE_DISCOVERY
    assert tv.group_capability == (zymwlan.GroupCapability.GROUP_OWNER
                                   | zymwlan.GroupCapability.PERSISTENT_GROUP)


def test_peers_blocks_are_the_simulators(zym_sim):
    peer = next(p for p in zym_sim.peers() if p.address == LINKED)
    assert (peer.block1, peer.block2) == (zym_sim.sim.peer_block(LINKED, 1),
                                          zym_sim.sim.peer_block(LINKED, 2))


def test_peers_whose_ies_cannot_be_read_keep_their_records_facts(zym_sim):
    zym_sim.sim.add_rule({"match": {"service": True}, "action": "error", "error": 31,
                          "times": "always"})
    with pytest.warns(RuntimeWarning, match="could not be read"):
        peers = {p.address: p.facts.name for p in zym_sim.peers()}
    assert peers == {LINKED: "Phone-A", UNLINKED: "TV-C"}


def test_peers_failure(zym_sim):
    zym_sim.sim.add_rule({"match": {"command": "device-list"}, "action": "error", "error": 50})
    with raises(Status.NOT_SUPPORTED, 50):
        zym_sim.peers()


@pytest.mark.parametrize("peer, rule, status, last_error", [
    (LINKED, {"match": {"command": "rssi"}, "action": "error", "error": 31}, Status.FAILURE, 31),
    (UNLINKED, None, Status.UNAVAILABLE, None),
    (UNKNOWN, None, Status.UNAVAILABLE, None),
])
def test_rssi_failures(zym_sim, peer, rule, status, last_error):
    if rule:
        zym_sim.sim.add_rule(rule)
    with raises(status, last_error):
        zym_sim.rssi(peer)


def test_rssi(zym_sim):
    assert zym_sim.rssi(LINKED) == -41
    assert zym_sim.rssi(bytes.fromhex("02005e100001")) == -41


def test_ies(zym_sim):
    ies = zym_sim.ies(LINKED, [(221, 3)])
    assert [(ie.element_id, ie.frame_mask, ie.data.hex()) for ie in ies] == [
        (221, 1, "506f9a0902020025000d"), (221, 2, "506f9a090d1b00")]


def test_ies_with_the_device_list_give_the_blocks_first(zym_sim):
    ies = zym_sim.ies(LINKED, [(1, 3), (221, 3)], with_device_list=True)
    assert [(ie.element_id, ie.frame_mask) for ie in ies] == [(1, 1), (1, 2), (221, 1), (221, 2)]
    assert ies[0].data == zym_sim.sim.peer_block(LINKED, 1)


@pytest.mark.parametrize("peer, rule, status, last_error", [
    (LINKED, {"match": {"service": True}, "action": "error", "error": 8}, Status.OUT_OF_MEMORY, 8),
    (UNKNOWN, None, Status.FAILURE, 1168),
])
def test_ies_failures(zym_sim, peer, rule, status, last_error):
    if rule:
        zym_sim.sim.add_rule(rule)
    with raises(status, last_error):
        zym_sim.ies(peer)


def test_ies_refuses_more_filters_than_are_used(zym_sim):
    with pytest.raises(ValueError):
        zym_sim.ies(LINKED, [(221, 1)] * 17)


def test_vendor_ies(zym_sim):
    ie = VendorIe(1, 0x01, b"\x00\x11\x22", b"abc")
    zym_sim.update_vendor_ies(add=[ie, VendorIe(2, 0x100, b"\x00\x11\x23")])
    assert [(v["oui"], v["data"]) for v in zym_sim.sim.vendor_ies()] == [
        (b"\x00\x11\x22", b"abc"), (b"\x00\x11\x23", b"")]
    zym_sim.update_vendor_ies(delete=[ie])
    assert [v["oui"] for v in zym_sim.sim.vendor_ies()] == [b"\x00\x11\x23"]


@pytest.mark.parametrize("ie, status", [
    (VendorIe(3, 0x01, b"\x00\x11\x22"), Status.BAD_IE_CLASS),
    (VendorIe(1, 0x100, b"\x00\x11\x22"), Status.BAD_IE_FRAME_FLAGS),
    (VendorIe(1, 0x01, b"\x00\x11\x22", bytes(253)), Status.IE_TOO_LONG),
])
def test_vendor_ie_refusals(zym_sim, ie, status):
    with raises(status):
        zym_sim.update_vendor_ies(add=[ie])
    assert zym_sim.sim.vendor_ies() == []


def test_vendor_ie_write_failure(zym_sim):
    zym_sim.sim.add_rule({"match": {"variable": "p2p_vndr_ie", "direction": "set"},
                          "action": "error", "error": 31})
    with raises(Status.FAILURE, 31):
        zym_sim.update_vendor_ies(add=[VendorIe(1, 0x01, b"\x00\x11\x22")])


@pytest.mark.parametrize("ampdumac", [0, 3], ids=["per-tid", "per-ac"])
def test_retry_limits_set_save_restore(zym_sim, ampdumac):
    zym_sim.sim.load({"adapter": {"ampdumac": ampdumac}})
    for ac in range(4):
        before = zym_sim.retry_limits(ac)
        with zym_sim.retry_kept(ac):
            zym_sim.set_retry_limit(ac, 9)
            assert zym_sim.retry_limits(ac) == zymwlan.RetryLimits(9, 9)
        assert zym_sim.retry_limits(ac) == before


@pytest.mark.parametrize("call, status", [
    (lambda a: a.retry_limits(4), Status.NOT_SUPPORTED),
    (lambda a: a.set_retry_limit(0, 256), Status.INVALID_PARAMETER),
    (lambda a: a.save_retry(-1), Status.NOT_SUPPORTED),
    (lambda a: a.restore_retry(0, b"\0"), Status.INVALID_PARAMETER),
    (lambda a: a.restore_retry(1, a.save_retry(0)), Status.TID_MISMATCH),
])
def test_retry_refusals(zym_sim, call, status):
    with raises(status):
        call(zym_sim)


def test_retry_read_failure(zym_sim):
    zym_sim.sim.add_rule({"match": {"variable": "ampdumac"}, "action": "error", "error": 31,
                          "times": "always"})
    zym_sim.sim.add_rule({"match": {"variable": "ampdu_retry_limit_tid"}, "action": "error",
                          "error": 31, "times": "always"})
    with pytest.raises(ZymWlanError) as e:
        zym_sim.set_retry_limit(0, 5)
    assert e.value.status != Status.SUCCESS


def test_closed_adapter_refuses_calls(zym_sim):
    adapter = zymwlan.Adapter(zym_sim.guid)
    with pytest.raises(ValueError):
        adapter.info()
