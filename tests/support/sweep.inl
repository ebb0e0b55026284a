namespace zymtest {

template <typename Reset, typename Call>
int SweepAllocationFailures(bool wlan, Reset reset, Call call, std::vector<ZymWlanStatus> allowed)
{
    if (!wlan && !zymsim_heap_is_simulated())
        return 0;
    for (uint32_t nth = 1; nth < 1000; nth++) {
        reset();
        uint32_t heapBefore = zymsim_heap_outstanding();
        uint32_t wlanBefore = zymsim_wlan_outstanding();
        if (wlan)
            zymsim_fail_wlan_alloc(nth);
        else
            zymsim_fail_heap_alloc(nth);
        ZymWlanStatus status = call();
        bool fired = zymsim_alloc_fault_fired() != 0;
        zymsim_fail_wlan_alloc(0);
        zymsim_fail_heap_alloc(0);
        if (!fired)
            return (int)nth - 1;
        bool ok = false;
        for (ZymWlanStatus s : allowed)
            ok = ok || s == status;
        EXPECT_TRUE(ok) << (wlan ? "WLAN" : "heap") << " allocation " << nth
                        << " failing gave status " << status;
        EXPECT_EQ(zymsim_wlan_outstanding(), wlanBefore) << "allocation " << nth;
        if (!wlan) {
            EXPECT_EQ(zymsim_heap_outstanding(), heapBefore) << "allocation " << nth;
        }
    }
    ADD_FAILURE() << "allocation sweep did not end";
    return -1;
}

}  // namespace zymtest
