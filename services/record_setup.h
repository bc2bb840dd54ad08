// Installs every layer's entries of the core record services, so that a system record built
// afterwards carries its alarm lists, K-field lists, file options, font table, simulation
// record, service settings and text module. Call once at program start, before records are
// built; not safe while another thread builds records.
#pragma once

namespace lorvik {

void InstallRecordServices();

}  // namespace lorvik
