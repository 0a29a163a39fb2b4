// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Panel;

// The network endpoint: Hamlib's network daemon protocol for any number of
// programs at once, each request turned into the radio's CAT commands and sent
// through the exchange queue; each answer goes back to the client that asked.

// Starts listening where keldar.cfg line 15 says; a port that cannot be had is
// told on stderr and the panel runs without the endpoint.
void StartNetworkEndpoint(Panel& p);
// Takes new clients and what every client sent, answers each whole line in turn,
// and lets go of clients that went away, sent a line over 1 KiB, or stopped
// reading their answers. A full endpoint (32 programs) lets go of the one that
// has been silent longest, unkeying what it keyed, to make room for a new one.
// Never waits for a client.
void ServiceNetworkEndpoint(Panel& p);
// Unkeys what any client keyed and closes every connection: the panel is ending.
void StopNetworkEndpoint(Panel& p);
