import { describe, expect, it } from 'vitest';
import { testRepository } from '../../../test/demoRepository';

describe('demo messaging', () => {
  it('never turns on live sending and keeps only a hint of the Account SID', async () => {
    const { repository } = testRepository();
    expect(await repository.getMessagingReadiness()).toMatchObject({
      ready: true,
      mode: 'test',
      requiresNetwork: false,
    });
    await expect(
      repository.saveTwilioConfiguration({ accountSid: 'AC1234567890', enabled: true }),
    ).rejects.toMatchObject({
      message:
        'Live Twilio sending needs the packaged Tolvane desktop application, which holds the auth token outside the browser.',
    });
    await expect(repository.saveTwilioConfiguration({ accountSid: 'XY123' })).rejects.toMatchObject({
      message: 'A Twilio Account SID starts with “AC”.',
    });
    const saved = await repository.saveTwilioConfiguration({
      accountSid: ' AC1234567890 ',
      fromNumber: ' +15415550100 ',
      authTokenVariable: ' SHOP_TOKEN ',
    });
    expect(saved).toEqual({
      activeProvider: 'Tolvane Test Provider',
      twilioEnabled: false,
      twilioConfigured: false,
      twilioStatusDetail: 'Twilio settings are stored. Live sending runs from the packaged desktop application.',
      accountSidHint: 'AC1234…',
      fromNumber: '+15415550100',
      authTokenVariable: 'SHOP_TOKEN',
      authTokenPresent: false,
    });
    // Saving again without a SID keeps the hint; the full SID was never kept.
    expect(await repository.saveTwilioConfiguration({ messagingServiceSid: 'MG1' })).toMatchObject({
      accountSidHint: 'AC1234…',
      messagingServiceSid: 'MG1',
    });
    expect(JSON.stringify(await repository.getMessagingStatus())).not.toContain('AC1234567890');
  });

  it('sends a text to a client phone through the test provider', async () => {
    const { repository } = testRepository();
    const [phone] = await repository.listClientPhones('client-04');
    const { message, delivered, provider } = await repository.sendSms({
      clientId: 'client-04',
      clientPhoneId: phone!.id,
      messageType: 'reminder',
      body: ' See you at 9! ',
      petId: 'pet-05',
    });
    expect([delivered, provider]).toEqual([true, 'Tolvane Test Provider']);
    expect(message).toMatchObject({
      clientId: 'client-04',
      petId: 'pet-05',
      clientPhoneId: phone!.id,
      type: 'reminder',
      channel: 'sms',
      recipient: '(541) 555-1103',
      recipientLabel: 'Mobile',
      body: 'See you at 9!',
      status: 'sent',
      provider: 'Tolvane Test Provider',
      sentAt: '2025-03-12T15:30:00.000Z',
    });
    expect(message.providerMessageId).toMatch(/^test-delivery-t\d+$/);
    // A typed number that is one of the client's phones is sent to that phone.
    const typed = await repository.sendSms({
      clientId: 'client-04',
      recipient: '15415551103',
      messageType: 'custom',
      body: 'Hi',
    });
    expect(typed.message.clientPhoneId).toBe(phone!.id);
  });

  it.each([
    [{ body: '   ' }, 'Write a message before sending.'],
    [{ body: 'x'.repeat(1601) }, 'A text message must be 1600 characters or fewer.'],
    [{ recipient: ' ' }, 'Choose a phone number before sending.'],
    [{ recipient: '555-0100' }, '555-0100 is not a phone number Tolvane can text.'],
    [{ clientPhoneId: 'phone-gone' }, 'That phone number no longer exists.'],
  ])('refuses a text with %j', async (change, sentence) => {
    const { repository } = testRepository();
    await expect(
      repository.sendSms({ clientId: 'client-04', messageType: 'custom', body: 'Hello', ...change }),
    ).rejects.toMatchObject({ message: sentence });
  });

  it('refuses a phone marked do not text, naming its label and number', async () => {
    const { repository } = testRepository();
    const [phone] = await repository.listClientPhones('client-04');
    await repository.saveClientPhone({ ...phone!, optedOut: true });
    await expect(
      repository.sendSms({ clientId: 'client-04', clientPhoneId: phone!.id, messageType: 'custom', body: 'Hello' }),
    ).rejects.toMatchObject({
      message: 'Mobile ((541) 555-1103) is marked do not text.',
    });
    await expect(
      repository.sendSms({ clientId: 'client-05', clientPhoneId: phone!.id, messageType: 'custom', body: 'Hello' }),
    ).rejects.toMatchObject({
      message: 'That phone number belongs to a different client.',
    });
  });

  it('keeps one template per message type and channel', async () => {
    const { repository } = testRepository();
    expect(await repository.listMessageTemplates()).toEqual([]);
    const first = await repository.saveMessageTemplate({
      messageType: 'reminder',
      channel: 'sms',
      name: 'Reminder',
      bodyTemplate: 'Hi {client}',
    });
    await repository.saveMessageTemplate({
      messageType: 'confirmation',
      channel: 'sms',
      name: ' ',
      bodyTemplate: 'Booked',
    });
    const second = await repository.saveMessageTemplate({
      messageType: 'reminder',
      channel: 'sms',
      name: 'Reminder 2',
      bodyTemplate: 'Hello {client}',
      isActive: false,
    });
    expect(second).toMatchObject({
      id: first.id,
      name: 'Reminder 2',
      isDefault: true,
      isActive: false,
      subjectTemplate: '',
    });
    expect((await repository.listMessageTemplates()).map((template) => [template.messageType, template.name])).toEqual([
      ['confirmation', 'Custom template'],
      ['reminder', 'Reminder 2'],
    ]);
    await expect(
      repository.saveMessageTemplate({ messageType: 'custom', channel: 'sms', name: 'x', bodyTemplate: '  ' }),
    ).rejects.toMatchObject({
      message: 'Message body cannot be empty.',
    });
  });

  it('records messages and lists them newest first, filtered', async () => {
    const { repository, clock } = testRepository();
    const recorded = await repository.recordMessage({
      clientId: 'client-06',
      messageType: 'ready_for_pickup',
      channel: 'email',
      recipient: 'felix.brandt@example.com',
      body: 'Ready!',
      status: 'failed',
      failureMessage: 'Mailbox full',
    });
    expect(recorded).toMatchObject({
      type: 'ready_for_pickup',
      status: 'failed',
      provider: 'test',
      failureMessage: 'Mailbox full',
    });
    expect(recorded.sentAt).toBeUndefined();
    clock.now = new Date('2025-03-12T16:00:00.000Z');
    const later = await repository.sendSms({
      clientId: 'client-06',
      recipient: '(541) 555-1105',
      messageType: 'custom',
      body: 'Thanks',
    });
    expect((await repository.listMessages()).items.map((message) => message.id)).toEqual([
      later.message.id,
      recorded.id,
    ]);
    expect((await repository.listMessages({ statuses: ['failed'] })).items.map((message) => message.id)).toEqual([
      recorded.id,
    ]);
    expect((await repository.listMessages({ statuses: [] })).total).toBe(0);
    expect((await repository.listMessages({ clientId: 'client-07' })).total).toBe(0);
    await expect(
      repository.recordMessage({
        clientId: 'client-gone',
        messageType: 'custom',
        channel: 'sms',
        recipient: 'x',
        body: 'y',
      }),
    ).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'That client no longer exists.',
    });
    await expect(
      repository.recordMessage({
        clientId: 'client-06',
        messageType: 'custom',
        channel: 'sms',
        recipient: ' ',
        body: 'y',
      }),
    ).rejects.toMatchObject({
      message: 'Recipient is required.',
    });
  });

  it('loses the phone of a message when that phone is removed', async () => {
    const { repository } = testRepository();
    const [, alternate] = await repository.listClientPhones('client-01');
    const { message } = await repository.sendSms({
      clientId: 'client-01',
      clientPhoneId: alternate!.id,
      messageType: 'custom',
      body: 'Hi',
    });
    await repository.deleteClientPhone(alternate!.id);
    const [listed] = (await repository.listMessages({ clientId: 'client-01' })).items;
    expect(listed).toMatchObject({ id: message.id, recipientLabel: 'Alternate' });
    expect(listed).not.toHaveProperty('clientPhoneId');
  });
});
