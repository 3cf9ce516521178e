// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge';
import { BrowserServiceClient, createServiceClient, DesktopServiceClient, type ServiceClient } from './serviceClient';

type Row = [string, (client: ServiceClient) => Promise<unknown>, string, Record<string, unknown>];

const operations: Row[] = [
  ['adminStatus', (c) => c.adminStatus(), 'service_admin_status', {}],
  ['provisionAdmin', (c) => c.provisionAdmin('a long password!'), 'service_admin_provision', { password: 'a long password!' }],
  ['adminLogin', (c) => c.adminLogin('pw'), 'service_admin_login', { password: 'pw' }],
  ['adminLogout', (c) => c.adminLogout(), 'service_admin_logout', {}],
  ['rotateAdminPassword', (c) => c.rotateAdminPassword('old', 'new'), 'service_admin_rotate_password', { currentPassword: 'old', newPassword: 'new' }],
  ['diagnostics', (c) => c.diagnostics(), 'service_diagnostics', {}],
  ['supportOverview', (c) => c.supportOverview(), 'support_overview', {}],
  ['remoteSupportStatus', (c) => c.remoteSupportStatus(), 'remote_support_status', {}],
  [
    'saveRemoteSupportServer',
    (c) => c.saveRemoteSupportServer({ idServer: 'id.example', relayServer: 'relay.example', serverKey: 'k' }),
    'remote_support_save_server',
    { config: { idServer: 'id.example', relayServer: 'relay.example', serverKey: 'k' } },
  ],
  ['installRemoteSupport', (c) => c.installRemoteSupport(), 'remote_support_install', {}],
  ['repairRemoteSupport', (c) => c.repairRemoteSupport(), 'remote_support_repair', {}],
  ['enableUnattended', (c) => c.enableUnattended(), 'remote_support_enable_unattended', {}],
  ['disableUnattended', (c) => c.disableUnattended(), 'remote_support_disable_unattended', {}],
  ['revealUnattendedPassword', (c) => c.revealUnattendedPassword(), 'remote_support_reveal_unattended', {}],
  ['beginSupportSession', (c) => c.beginSupportSession(), 'remote_support_begin_session', {}],
  ['endSupportSession', (c) => c.endSupportSession(), 'remote_support_end_session', {}],
  ['setMessagingAuthToken', (c) => c.setMessagingAuthToken('tok'), 'messaging_set_auth_token', { token: 'tok' }],
];

describe('DesktopServiceClient', () => {
  it.each(operations)('%s invokes %s with its named arguments and hands the answer on', async (_name, call, command, args) => {
    const answer = { answered: command };
    const invoke = installFakeBridge({ [command]: async () => answer });
    await expect(call(new DesktopServiceClient())).resolves.toBe(answer);
    expect(invoke.mock.calls).toEqual([[command, args]]);
  });

  it.each([
    ['a native sentence', 'That Service Admin password is not correct.', 'That Service Admin password is not correct.'],
    ['an unknown command', undefined, 'Command service_admin_login not found'],
  ])('fails with %s as its sentence', async (_case, reason, sentence) => {
    installFakeBridge(reason === undefined ? {} : { service_admin_login: () => Promise.reject(reason) });
    const failure = await new DesktopServiceClient().adminLogin('pw').catch((error: unknown) => error);
    expect(failure).toMatchObject({ name: 'SentenceError', message: sentence });
  });
});

describe('BrowserServiceClient', () => {
  const desktopOnly = 'This control is only available in the installed Tolvane desktop application.';

  it('reads as not set up and signs out quietly', async () => {
    const client = new BrowserServiceClient();
    expect(client.available).toBe(false);
    await expect(client.adminStatus()).resolves.toEqual({
      provisioned: false,
      authenticated: false,
      locked: false,
      lockedForMinutes: 0,
      failedAttempts: 0,
    });
    await expect(client.adminLogout()).resolves.toBeUndefined();
  });

  it.each(operations.filter(([name]) => name !== 'adminStatus' && name !== 'adminLogout'))(
    '%s fails with the desktop-only sentence',
    async (_name, call) => {
      await expect(call(new BrowserServiceClient())).rejects.toThrow(desktopOnly);
    },
  );

  it('is the client chosen outside the shell', () => {
    expect(createServiceClient()).toBeInstanceOf(BrowserServiceClient);
    installFakeBridge({});
    expect(createServiceClient()).toBeInstanceOf(DesktopServiceClient);
  });
});
