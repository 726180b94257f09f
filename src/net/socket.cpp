// Blocking socket wrappers, the connect/send/receive operations run by the worker queues,
// and their delivery to listeners on the main thread.
#include "net/socket.h"

#include "runtime/errors.h"

namespace {

// The host as the bytes the resolver takes: the low byte of each character; empty when the
// host is too long to resolve, which leaves the address at 0.0.0.0.
void narrow_host(const String& host, char (&bytes)[c_AsyncConnectOp::kHostBytes]) {
    // The strict less-than keeps one byte for the terminator: a host of 1023 characters fills
    // bytes[0] to bytes[1022] and the zero goes into bytes[1023], while a host of 1024 or more
    // characters copies nothing.
    int length = host.Length() < c_AsyncConnectOp::kHostBytes ? host.Length() : 0;
    for (int i = 0; i < length; ++i) bytes[i] = static_cast<char>(host[i]);
    bytes[length] = 0;
}

// Runs on the calling thread with a stack buffer of the same size the connect operation carries.
// Set, Bind and Connect go through it, so a long host is cut off the same way on every path.
Ipv4Address resolve(const String& host, int port) {
    char bytes[c_AsyncConnectOp::kHostBytes];
    narrow_host(host, bytes);
    return resolve_ipv4(bytes, port);
}

// How many bytes of [offset, offset + count) the buffer holds; -1 when offset is outside it.
// The worker's send and receive touch exactly these bytes and no others.
int usable_count(const KvDataBuffer* data, int offset, int count) {
    // Example: a buffer of length 10 with offset 8 and count 5 gives room 2, so 2 bytes are used.
    // Offset 10 is allowed and gives 0, a negative count also gives 0, and a null buffer or offset
    // 11 gives -1.
    if (!data || offset < 0 || offset > data->length) return -1;
    int room = data->length - offset;
    return count < 0 ? 0 : (count < room ? count : room);
}

}  // namespace

// The platform socket start-up runs before any resolve call that this address's Set can make.
KvSocketAddress::KvSocketAddress() { KvSocket::InitSockets(); }

void KvSocketAddress::Set(String hostName, int portNumber) {
    addr = resolve(hostName, portNumber);
    // Clearing valid makes the next Validate rebuild host and port from the new addr. Until then
    // both still hold their old values.
    valid = false;
}

// Only the other's addr is copied. Its cached host and port are not used, and this object derives
// its own on its next Validate.
void KvSocketAddress::Set(KvSocketAddress* other) { Set(other->addr); }

void KvSocketAddress::Set(const Ipv4Address& address) {
    addr = address;
    valid = false;
}

void KvSocketAddress::Validate() {
    if (valid) return;
    char text[16];
    format_ipv4(addr, text);
    host = String(text);
    port = addr.port;
    valid = true;
}

KvSocket::KvSocket() { InitSockets(); }

// Calls no start-up. Accepted is the only shown caller, and the handle it wraps came from a socket
// that already went through the start-up.
KvSocket::KvSocket(SocketHandle handle) : sock(handle) {}

KvSocket::~KvSocket() { Close(); }

void KvSocket::InitSockets() { start_sockets(); }

bool KvSocket::Open(int protocolKind) {
    // A socket opens once: an open handle, or a kind of 0 or less, is refused without touching the
    // handle.
    if (sock.load() != kInvalidSocket || protocolKind < 1) return false;
    SocketHandle handle = kInvalidSocket;
    if (protocolKind == 1 || protocolKind == 2) {
        handle = open_tcp_socket();
    } else if (protocolKind == 3) {
        handle = open_udp_socket();
    } else {
        return false;
    }
    // Protocol and handle are stored even when the open failed. The return value alone tells the
    // caller whether the handle is valid.
    protocol = protocolKind;
    sock.store(handle);
    return handle != kInvalidSocket;
}

void KvSocket::Close() {
    // The exchange lets exactly one caller take the handle, so the destructor and a closing queue
    // cannot both close it. Every later load sees kInvalidSocket.
    SocketHandle handle = sock.exchange(kInvalidSocket);
    if (handle != kInvalidSocket) close_socket(handle);
}

bool KvSocket::SetTimeout(int milliseconds) {
    SocketHandle handle = sock.load();
    // A negative timeout or a closed handle is refused before the platform call. The result is
    // true only when that call returns 0.
    return handle != kInvalidSocket && milliseconds >= 0 && set_socket_timeout(handle, milliseconds) == 0;
}

void KvSocket::Shutdown() {
    // Load, not exchange: the handle stays in sock, so its number is not freed for reuse until
    // Close.
    SocketHandle handle = sock.load();
    if (handle != kInvalidSocket) shutdown_socket(handle);
}

bool KvSocket::Bind(String hostName, int portNumber) { return bind_ipv4(sock.load(), resolve(hostName, portNumber)) == 0; }

bool KvSocket::Connect(String hostName, int portNumber) {
    return connect_ipv4(sock.load(), resolve(hostName, portNumber)) == 0;
}

bool KvSocket::Listen(int backlog) { return listen_for_connections(sock.load(), backlog) == 0; }

bool KvSocket::Accept() {
    // The new handle waits in accepted until Accepted takes it. Calling Accept again before that
    // overwrites it.
    accepted = accept_connection(sock.load());
    return accepted != kInvalidSocket;
}

KvSocket* KvSocket::Accepted() {
    if (accepted == kInvalidSocket) return nullptr;
    // Accepted connections are always stream sockets. Clearing accepted hands each handle out
    // once, and a second call returns null.
    auto* wrapped = new KvSocket(accepted);
    wrapped->protocol = 1;
    accepted = kInvalidSocket;
    return wrapped;
}

int KvSocket::Send(KvDataBuffer* data, int offset, int count) {
    count = usable_count(data, offset, count);
    // A null buffer or an offset outside it returns -1 without a system call. Otherwise only the
    // clipped count is passed on.
    return count < 0 ? -1 : send_bytes(sock.load(), data->data + offset, count);
}

int KvSocket::Receive(KvDataBuffer* data, int offset, int count) {
    count = usable_count(data, offset, count);
    return count < 0 ? -1 : receive_bytes(sock.load(), data->data + offset, count);
}

int KvSocket::SendTo(KvDataBuffer* data, int offset, int count, KvSocketAddress* address) {
    count = usable_count(data, offset, count);
    return count < 0 ? -1 : send_bytes_to(sock.load(), data->data + offset, count, address->addr);
}

int KvSocket::ReceiveFrom(KvDataBuffer* data, int offset, int count, KvSocketAddress* address) {
    count = usable_count(data, offset, count);
    if (count < 0) return -1;
    Ipv4Address sender;
    int got = receive_bytes_from(sock.load(), data->data + offset, count, &sender);
    // The address changes only on success. On -1 the caller's address keeps its old value, and Set
    // marks it for a fresh Validate.
    if (got >= 0) address->Set(sender);
    return got;
}

void KvSocket::GetLocalAddress(KvSocketAddress* address) { address->Set(local_address(sock.load())); }

void KvSocket::GetRemoteAddress(KvSocketAddress* address) { address->Set(remote_address(sock.load())); }

c_Socket* c_Socket::m_new(String protocolName) {
    int kind = 0;
    if (protocolName == String("stream")) {
        kind = 1;
    } else if (protocolName == String("server")) {
        kind = 2;
    } else if (protocolName == String("datagram")) {
        kind = 3;
    } else {
        // The kind stays 0 here, which Open refuses.
        kvError(String("Illegal socket protocol"));
    }
    gc_assign(socket, new KvSocket);
    if (!socket->Open(kind)) kvError(String("Socket open failed"));
    protocol = kind;
    state = kOpen;
    // The handle is open before p_Start, so queued operations never see a socket that was never
    // opened.
    p_Start();
    return this;
}

c_Socket* c_Socket::m_new2(KvSocket* wrapped, int protocolKind, int startState) {
    gc_assign(socket, wrapped);
    protocol = protocolKind;
    state = startState;
    p_Start();
    return this;
}

void c_Socket::p_Start() {
    // A connect goes on the receive queue, not the send queue.
    gc_assign(receiveQueue, (new c_AsyncQueue)->m_new(this));
    gc_assign(sendQueue, (new c_AsyncQueue)->m_new(this));
    kv_asyncevent_AddAsyncEventSource(this);
}

bool c_Socket::p_IsOpen() { return (state & kOpen) != 0; }
bool c_Socket::p_IsConnected() { return (state & kConnected) != 0; }
bool c_Socket::p_IsListening() { return (state & kListening) != 0; }

// A worker may be inside a call on the handle (or about to make one). Closing it then would
// let the system hand the same number to the next socket opened, and the worker would talk
// to the wrong peer; so the handle is shut down (the call fails or returns at once) and is
// closed when the queues have run every operation already in them.
void c_Socket::p_Close() {
    // Clearing state first makes p_IsOpen and p_IsConnected false. ConnectAsync, SendAsync and
    // ReceiveAsync then enqueue nothing more, so both queues can run dry.
    state = 0;
    closePending = true;
    socket->Shutdown();
    close_when_drained();
}

void c_Socket::close_when_drained() {
    // If either queue still holds work, the handle stays shut down but open. p_UpdateAsyncEvents
    // repeats this check each time it runs, and clearing closePending stops further attempts.
    if (closePending && receiveQueue->Drained() && sendQueue->Drained()) {
        socket->Close();
        closePending = false;
    }
}

// False after p_Close, because state is then 0.
bool c_Socket::p_SetTimeout(int milliseconds) { return p_IsOpen() && socket->SetTimeout(milliseconds); }

void c_Socket::p_ConnectAsync(String host, int port, c_IOnConnectComplete* listener) {
    // A connect is queued only once, on an open socket that is neither connected nor listening.
    // Any other call is dropped without notifying the listener.
    if (!p_IsOpen() || p_IsConnected() || p_IsListening()) return;
    receiveQueue->p_Enqueue((new c_AsyncConnectOp)->m_new(this, host, port, listener));
}

void c_Socket::p_SendAsync(c_DataBuffer* data, int offset, int count, c_IOnSendComplete* listener) {
    // kConnected comes from a successful connect's p_Complete, or from the start state given to
    // m_new2.
    if (!p_IsConnected()) return;
    sendQueue->p_Enqueue((new c_AsyncSendOp)->m_new(this, data, offset, count, listener));
}

void c_Socket::p_ReceiveAsync(c_DataBuffer* data, int offset, int count, c_IOnReceiveComplete* listener) {
    if (!p_IsConnected()) return;
    receiveQueue->p_Enqueue((new c_AsyncReceiveOp)->m_new(this, data, offset, count, listener));
}

void c_Socket::p_UpdateAsyncEvents() {
    receiveQueue->p_UpdateAsyncEvents();
    sendQueue->p_UpdateAsyncEvents();
    // The check runs after both queues have updated, so the call that finishes their last
    // operations can also close the handle.
    close_when_drained();
}

void c_Socket::mark() {
    gc_mark_q(socket);
    gc_mark_q(receiveQueue);
    gc_mark_q(sendQueue);
}

c_AsyncConnectOp* c_AsyncConnectOp::m_new(c_Socket* owner, String hostName, int portNumber,
                                          c_IOnConnectComplete* onDone) {
    gc_assign(socket, owner);
    narrow_host(hostName, host);
    port = portNumber;
    gc_assign(listener, onDone);
    return this;
}

void c_AsyncConnectOp::p_Execute__UNSAFE__(c_Socket*) {
    // The handle is read atomically on the worker. After p_Close has shut it down the call fails,
    // and result becomes false.
    result = connect_ipv4(socket->socket->sock.load(), resolve_ipv4(host, port)) == 0;
}

void c_AsyncConnectOp::p_Complete(c_Socket*) {
    // Runs in p_Complete and only on success. The listener is told the outcome either way, when
    // there is one.
    if (result) socket->state |= c_Socket::kBound | c_Socket::kConnected;
    if (listener) listener->p_OnConnectComplete(result, socket);
}

void c_AsyncConnectOp::mark() {
    gc_mark_q(socket);
    gc_mark_q(listener);
}

c_AsyncSocketIoOp* c_AsyncSocketIoOp::m_new(c_Socket* owner, c_DataBuffer* buffer, int from, int size) {
    gc_assign(socket, owner);
    gc_assign(data, buffer);
    offset = from;
    // count is the requested size here. The worker's Execute overwrites it with the result.
    count = size;
    return this;
}

void c_AsyncSocketIoOp::mark() {
    gc_mark_q(socket);
    gc_mark_q(data);
}

c_AsyncSendOp* c_AsyncSendOp::m_new(c_Socket* owner, c_DataBuffer* buffer, int from, int size,
                                    c_IOnSendComplete* onDone) {
    c_AsyncSocketIoOp::m_new(owner, buffer, from, size);
    gc_assign(listener, onDone);
    return this;
}

// count becomes the number of bytes sent, or -1 for a failed call or a range outside the buffer.
// p_Complete passes that number to the listener.
void c_AsyncSendOp::p_Execute__UNSAFE__(c_Socket*) { count = socket->socket->Send(data, offset, count); }

void c_AsyncSendOp::p_Complete(c_Socket*) {
    if (listener) listener->p_OnSendComplete(data, offset, count, socket);
}

void c_AsyncSendOp::mark() {
    c_AsyncSocketIoOp::mark();
    gc_mark_q(listener);
}

c_AsyncReceiveOp* c_AsyncReceiveOp::m_new(c_Socket* owner, c_DataBuffer* buffer, int from, int size,
                                          c_IOnReceiveComplete* onDone) {
    c_AsyncSocketIoOp::m_new(owner, buffer, from, size);
    gc_assign(listener, onDone);
    return this;
}

// As with a send, count becomes the number of bytes received or -1, and the listener gets it with
// the same buffer and offset.
void c_AsyncReceiveOp::p_Execute__UNSAFE__(c_Socket*) { count = socket->socket->Receive(data, offset, count); }

void c_AsyncReceiveOp::p_Complete(c_Socket*) {
    if (listener) listener->p_OnReceiveComplete(data, offset, count, socket);
}

void c_AsyncReceiveOp::mark() {
    c_AsyncSocketIoOp::mark();
    gc_mark_q(listener);
}
