// Service Admin, diagnostics, support overview, remote support and the
// messaging token. The desktop client hands each native answer on as it comes;
// the browser client refuses everything but the status and signing out.
import { invokeCommand, isDesktopShell } from './bridge';
import { SentenceError } from '../helpers/failureSentence';

export interface ServerConfig {
  idServer: string;
  relayServer: string;
  serverKey: string;
}

export interface ServiceAdminStatus {
  provisioned: boolean;
  authenticated: boolean;
  locked: boolean;
  lockedForMinutes: number;
  failedAttempts: number;
  sessionExpiresAt?: string | null;
  lastAuthenticatedAt?: string | null;
}

export interface RemoteSupportStatus {
  state: string;
  detail: string;
  deviceId?: string | null;
  serverConfigured: boolean;
  idServer?: string | null;
  relayServer?: string | null;
  serverKeyPresent: boolean;
  unattendedEnabled: boolean;
  unattendedPasswordSet: boolean;
  /** A support session's one-time code may be the client's password now, in place of the unattended one. */
  supportSessionOpen?: boolean;
  unattendedRotatedAt?: string | null;
  clientPath?: string | null;
}

export interface ServiceDiagnostics {
  applicationVersion: string;
  schemaVersion: number;
  dataDirectory: string;
  operatingSystem: string;
  architecture: string;
  remoteSupport: RemoteSupportStatus;
  secretStore: { backend: string; available: boolean; detail: string };
  messagingSecretPresent: boolean;
}

export interface SupportOverview {
  applicationVersion: string;
  remoteSupportState: string;
  remoteSupportDetail: string;
  remoteSupportDeviceId?: string | null;
}

export interface RemoteSupportSession {
  deviceId: string;
  oneTimePassword: string;
}

export interface ServiceClient {
  available: boolean;
  adminStatus(): Promise<ServiceAdminStatus>;
  provisionAdmin(password: string): Promise<unknown>;
  adminLogin(password: string): Promise<ServiceAdminStatus>;
  adminLogout(): Promise<void>;
  rotateAdminPassword(currentPassword: string, newPassword: string): Promise<unknown>;
  diagnostics(): Promise<ServiceDiagnostics>;
  supportOverview(): Promise<SupportOverview>;
  remoteSupportStatus(): Promise<RemoteSupportStatus>;
  saveRemoteSupportServer(config: ServerConfig): Promise<RemoteSupportStatus>;
  installRemoteSupport(): Promise<unknown>;
  repairRemoteSupport(): Promise<RemoteSupportStatus>;
  enableUnattended(): Promise<string>;
  disableUnattended(): Promise<RemoteSupportStatus>;
  revealUnattendedPassword(): Promise<string>;
  beginSupportSession(): Promise<RemoteSupportSession>;
  endSupportSession(): Promise<void>;
  setMessagingAuthToken(token: string): Promise<unknown>;
}

// A refusal rejects with the command's sentence as the bridge gives it; each screen says its own fallback.
const call = invokeCommand;

export class DesktopServiceClient implements ServiceClient {
  readonly available = true;
  adminStatus = () => call<ServiceAdminStatus>('service_admin_status');
  provisionAdmin = (password: string) => call('service_admin_provision', { password });
  adminLogin = (password: string) => call<ServiceAdminStatus>('service_admin_login', { password });
  adminLogout = () => call<void>('service_admin_logout');
  rotateAdminPassword = (currentPassword: string, newPassword: string) =>
    call('service_admin_rotate_password', { currentPassword, newPassword });
  diagnostics = () => call<ServiceDiagnostics>('service_diagnostics');
  supportOverview = () => call<SupportOverview>('support_overview');
  remoteSupportStatus = () => call<RemoteSupportStatus>('remote_support_status');
  saveRemoteSupportServer = (config: ServerConfig) => call<RemoteSupportStatus>('remote_support_save_server', { config });
  installRemoteSupport = () => call('remote_support_install');
  repairRemoteSupport = () => call<RemoteSupportStatus>('remote_support_repair');
  enableUnattended = () => call<string>('remote_support_enable_unattended');
  disableUnattended = () => call<RemoteSupportStatus>('remote_support_disable_unattended');
  revealUnattendedPassword = () => call<string>('remote_support_reveal_unattended');
  beginSupportSession = () => call<RemoteSupportSession>('remote_support_begin_session');
  endSupportSession = () => call<void>('remote_support_end_session');
  setMessagingAuthToken = (token: string) => call('messaging_set_auth_token', { token });
}

const desktopOnly = 'This control is only available in the installed Tolvane desktop application.';

function refuse(): Promise<never> {
  return Promise.reject(new SentenceError(desktopOnly));
}

export class BrowserServiceClient implements ServiceClient {
  readonly available = false;
  adminStatus = async (): Promise<ServiceAdminStatus> => ({
    provisioned: false,
    authenticated: false,
    locked: false,
    lockedForMinutes: 0,
    failedAttempts: 0,
  });
  adminLogout = async () => {};
  provisionAdmin = refuse;
  adminLogin = refuse;
  rotateAdminPassword = refuse;
  diagnostics = refuse;
  supportOverview = refuse;
  remoteSupportStatus = refuse;
  saveRemoteSupportServer = refuse;
  installRemoteSupport = refuse;
  repairRemoteSupport = refuse;
  enableUnattended = refuse;
  disableUnattended = refuse;
  revealUnattendedPassword = refuse;
  beginSupportSession = refuse;
  endSupportSession = refuse;
  setMessagingAuthToken = refuse;
}

export function createServiceClient(): ServiceClient {
  return isDesktopShell() ? new DesktopServiceClient() : new BrowserServiceClient();
}
