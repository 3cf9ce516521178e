import { describe, expect, it } from 'vitest';
import { defaultMessageTemplates } from '../messaging/messageTemplates';
import type { MessageTemplate } from '../repository/records';
import { withStoredTemplates } from './shopTemplates';

const template = (messageType: string, bodyTemplate: string, isActive = true) => ({ messageType, bodyTemplate, isActive }) as MessageTemplate;

describe('withStoredTemplates', () => {
  it('reads the desktop’s stored words and the demo’s page words, and skips inactive, blank and unknown ones', () => {
    const templates = withStoredTemplates([
      template('appointment_confirmation', 'Desk confirm {pet_name}'),
      template('reminder', 'Demo remind {pet_name}'),
      template('ready_for_pickup', 'Off {pet_name}', false),
      template('cancellation', '   '),
      template('appointment_follow_up', 'Unknown {pet_name}'),
    ]);
    expect(templates).toEqual({
      ...defaultMessageTemplates,
      confirmation: 'Desk confirm {pet_name}',
      reminder: 'Demo remind {pet_name}',
    });
  });
});
