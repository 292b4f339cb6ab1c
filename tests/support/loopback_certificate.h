#pragma once

namespace quillet::test {

// A certificate for 127.0.0.1 of the tests' own, made for them once and valid from 2000 to 2999,
// that no system trusts.
const char kLoopbackCertificate[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBTjCB9qADAgECAhQ0sabWGjJQ+Mph39Z4WDRvYa/6QTAKBggqhkjOPQQDAjAU\n"
    "MRIwEAYDVQQDDAkxMjcuMC4wLjEwIBcNMDAwMTAxMDAwMDAwWhgPMjk5OTEyMzEw\n"
    "MDAwMDBaMBQxEjAQBgNVBAMMCTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49\n"
    "AwEHA0IABGlEiOG7a3x+4Y6dfpkF7Hk51SKnPWkofhX7qi/yOQSJh3D6dJZIOlF5\n"
    "AewuUcTH3+P6AbdoLMIeGI3m32WPxiWjJDAiMA8GA1UdEQQIMAaHBH8AAAEwDwYD\n"
    "VR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNHADBEAiAhmnV2lphyhYxnggvMfB2U\n"
    "PtTFqgLz2Jqh7Tup1TWx4QIgcIRsbg+EBbianr+hrJLPfLhqBTR7z1HgkMsg8KyM\n"
    "Ojw=\n"
    "-----END CERTIFICATE-----\n";
const char kLoopbackKey[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgLH/pvYsnYKarJiB+\n"
    "sMNxTZVQ7yVeZhaQTFkvd/cswXyhRANCAARpRIjhu2t8fuGOnX6ZBex5OdUipz1p\n"
    "KH4V+6ov8jkEiYdw+nSWSDpReQHsLlHEx9/j+gG3aCzCHhiN5t9lj8Yl\n"
    "-----END PRIVATE KEY-----\n";

} // namespace quillet::test
