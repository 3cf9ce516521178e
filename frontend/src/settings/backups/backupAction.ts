/** The one backup action that may run at a time; every action button waits for it. */
export type BackupAction = 'create' | 'preferences' | 'choose' | 'restore';
